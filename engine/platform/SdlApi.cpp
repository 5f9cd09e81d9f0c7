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

std::string SdlPrefPath(const char* app) {
    const SdlApi* sdl = Sdl();
    if (!sdl) return {};
    // No organisation folder: the app's folder sits where the store has always kept it.
    char* p = sdl->SDL_GetPrefPath("", app);
    if (!p) return {};
    std::string path = p;
    sdl->SDL_free(p);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace Engine
