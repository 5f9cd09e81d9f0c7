#include "engine/platform/SdlApi.hpp"
#include "engine/core/SharedLibrary.hpp"

namespace Engine {

namespace {
#ifdef __ANDROID__
constexpr const char* kSdlLibrary = "libSDL2.so";
#else
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";
#endif

LibraryApi<SdlApi>& Library() {
    static LibraryApi<SdlApi> api(kSdlLibrary, [](SharedLibrary& lib, SdlApi& t) {
#define WYRM_SDL_BIND(name) lib.Bind(t.name, #name) &&
        return WYRM_SDL_FUNCTIONS(WYRM_SDL_BIND) true;
#undef WYRM_SDL_BIND
    });
    return api;
}
}  // namespace

const SdlApi* Sdl() { return Library().Get(); }
std::string SdlError() { return Library().error(); }

}  // namespace Engine
