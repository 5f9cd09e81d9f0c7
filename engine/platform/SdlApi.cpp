#include "engine/platform/SdlApi.hpp"
#include "engine/core/SharedLibrary.hpp"

namespace Engine {

namespace {
constexpr const char* kSdlLibrary = WYRM_SONAME("libSDL2.so", "libSDL2-2.0.so.0");

LibraryApi<SdlApi>& Library() {
    static LibraryApi<SdlApi> api(kSdlLibrary, &SdlApi::Bind);
    return api;
}
}  // namespace

const SdlApi* Sdl() { return Library().Get(); }
std::string SdlError() { return Library().error(); }

}  // namespace Engine
