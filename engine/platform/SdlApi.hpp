#pragma once
// The functions of SDL2 the platform layer calls, from the library opened on first use (a
// headless run never maps SDL and the window systems and sound servers it pulls in).
#include <SDL2/SDL.h>
#include <string>
#include "engine/core/SharedLibrary.hpp"

namespace Engine {

// clang-format off
#define WYRM_SDL_FUNCTIONS(X)                                                                                  \
    X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_GetError) X(SDL_GL_ResetAttributes)         \
    X(SDL_GL_SetAttribute) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GL_CreateContext)                    \
    X(SDL_GL_DeleteContext) X(SDL_GL_MakeCurrent) X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow)               \
    X(SDL_GetCurrentVideoDriver) X(SDL_GetWindowSize) X(SDL_GL_GetDrawableSize) X(SDL_SetWindowTitle)          \
    X(SDL_GetPerformanceCounter) X(SDL_GetPerformanceFrequency) X(SDL_Delay) X(SDL_PollEvent)                  \
    X(SDL_StartTextInput) X(SDL_StopTextInput) X(SDL_GetPrefPath) X(SDL_free) WYRM_SDL_ANDROID_FUNCTIONS(X)
// clang-format on
#ifdef __ANDROID__
#define WYRM_SDL_ANDROID_FUNCTIONS(X) X(SDL_AndroidGetJNIEnv) X(SDL_SetMainReady)
#else
#define WYRM_SDL_ANDROID_FUNCTIONS(X)
#endif

WYRM_LIBRARY_TABLE(SdlApi, WYRM_SDL_FUNCTIONS)

// SDL's functions, or null when the library (or one of them) is missing: then SdlError() says why.
const SdlApi* Sdl();
std::string SdlError();

// The platform's folder for the app's own data (SDL's preference path: the app's files folder on
// a phone, $XDG_DATA_HOME/APP on Linux), created if missing; empty when SDL has none.
std::string SdlPrefPath(const char* app);

}  // namespace Engine
