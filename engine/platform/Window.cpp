#include "engine/platform/Window.hpp"
#include <epoxy/gl.h>
#include <cstdlib>
#include "engine/core/Log.hpp"
#include "engine/platform/SdlApi.hpp"

namespace Engine {

static_assert(int32_t(KeyCode::Return) == SDLK_RETURN && int32_t(KeyCode::Escape) == SDLK_ESCAPE);
static_assert(int32_t(KeyCode::Z) == SDLK_z && int32_t(KeyCode::Alpha9) == SDLK_9);
static_assert(int32_t(KeyCode::F12) == SDLK_F12 && int32_t(KeyCode::Home) == SDLK_HOME);
static_assert(int32_t(KeyCode::PageUp) == SDLK_PAGEUP && int32_t(KeyCode::PageDown) == SDLK_PAGEDOWN);
static_assert(int32_t(KeyCode::End) == SDLK_END && int32_t(KeyCode::Delete) == SDLK_DELETE);
static_assert(int32_t(KeyCode::RightArrow) == SDLK_RIGHT && int32_t(KeyCode::UpArrow) == SDLK_UP);
static_assert(int32_t(KeyCode::LeftArrow) == SDLK_LEFT && int32_t(KeyCode::DownArrow) == SDLK_DOWN);
static_assert(int32_t(KeyCode::LeftShift) == SDLK_LSHIFT && int32_t(KeyCode::RightAlt) == SDLK_RALT);

namespace {
// Only once a window exists, so SDL is there.
const SdlApi& sdl() { return *Sdl(); }

bool HasDisplay() {
    auto set = [](const char* v) { return v && *v; };
    return set(std::getenv("DISPLAY")) || set(std::getenv("WAYLAND_DISPLAY"));
}

bool InitVideo(bool hidden) {
    if (!Sdl()) {
        Log::Error("Window: " + SdlError());
        return false;
    }
    // A hidden window on a machine without a display: go straight to the offscreen (EGL) driver
    // rather than let SDL try and report every other one.
    if (hidden && !HasDisplay() && !std::getenv("SDL_VIDEODRIVER")) sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    std::string first = sdl().SDL_GetError();
    if (hidden) {
        sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    }
    Log::Error("Window: no video driver: " + first);
    return false;
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
#ifdef __ANDROID__
    // Back arrives as a key the game answers; in the background the loop runs on (clocks stopped)
    // so the sound can fade out and the event that brings the app back is seen.
    if (const SdlApi* api = Sdl()) {
        // SDL_main is ours, not SDL's stub, which would have said so.
        api->SDL_SetMainReady();
        api->SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        api->SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    }
#endif
    if (!InitVideo(options.hidden)) return nullptr;
    std::unique_ptr<Window> w(new Window());
    w->options_ = options;
    w->gles_ = options.gles;

    sdl().SDL_GL_ResetAttributes();
    sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                              options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own framebuffers; the window's needs no depth.
    sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    sdl().SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->window_ = sdl().SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::max(1, options.width), std::max(1, options.height), flags);
    if (!w->window_) {
        Log::Error(std::string("Window: cannot create the window: ") + sdl().SDL_GetError());
        return nullptr;  // the destructor releases the video subsystem
    }
    w->context_ = sdl().SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Log::Error(std::string("Window: cannot create an OpenGL ") + (options.gles ? "ES 3.0" : "3.3 core") +
                   " context: " + sdl().SDL_GetError());
        return nullptr;
    }
    sdl().SDL_GL_MakeCurrent(w->window_, w->context_);
    if (options.vsync && sdl().SDL_GL_SetSwapInterval(1) != 0) Log::Warning("Window: no vsync on this display");
    if (!options.vsync) sdl().SDL_GL_SetSwapInterval(0);
    Log::Message(std::string("Window: ") + sdl().SDL_GetCurrentVideoDriver() + ", " +
                 reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    w->lastPresent_ = sdl().SDL_GetPerformanceCounter();
    return w;
}

Window::~Window() {
    if (context_) sdl().SDL_GL_DeleteContext(context_);
    if (window_) sdl().SDL_DestroyWindow(window_);
    sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
    int w = 0, h = 0;
    sdl().SDL_GetWindowSize(window_, &w, &h);
    return w;
}
int Window::height() const {
    int w = 0, h = 0;
    sdl().SDL_GetWindowSize(window_, &w, &h);
    return h;
}
int Window::drawableWidth() const {
    int w = 0, h = 0;
    sdl().SDL_GL_GetDrawableSize(window_, &w, &h);
    return w > 0 ? w : width();
}
int Window::drawableHeight() const {
    int w = 0, h = 0;
    sdl().SDL_GL_GetDrawableSize(window_, &w, &h);
    return h > 0 ? h : height();
}
const char* Window::videoDriver() const { return sdl().SDL_GetCurrentVideoDriver(); }
void Window::SetTitle(const std::string& title) { sdl().SDL_SetWindowTitle(window_, title.c_str()); }
bool Window::MakeCurrent() { return sdl().SDL_GL_MakeCurrent(window_, context_) == 0; }

bool Window::RecreateContext() {
    if (context_) sdl().SDL_GL_DeleteContext(context_);
    context_ = sdl().SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Error(std::string("Window: cannot make a new GL context: ") + sdl().SDL_GetError());
        return false;
    }
    if (!MakeCurrent()) return false;
    sdl().SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
    return true;
}

void Window::Present(int targetFrameRate) {
    Swap();
    WaitForFrame(targetFrameRate);
}

void Window::Swap() {
    sdl().SDL_GL_SwapWindow(window_);
    if (!firstPresented_) firstPresented_ = std::chrono::steady_clock::now();
}

void Window::WaitForFrame(int targetFrameRate) {
    uint64_t freq = sdl().SDL_GetPerformanceFrequency();
    if (targetFrameRate > 0) {
        uint64_t frame = freq / uint64_t(targetFrameRate);
        uint64_t due = lastPresent_ + frame;
        uint64_t now = sdl().SDL_GetPerformanceCounter();
        if (now < due) {
            sdl().SDL_Delay(Uint32((due - now) * 1000 / freq));
            while (sdl().SDL_GetPerformanceCounter() < due) {
            }
            lastPresent_ = due;
        } else {
            lastPresent_ = now;
        }
    } else {
        lastPresent_ = sdl().SDL_GetPerformanceCounter();
    }
}

Vector2 Window::ToPixels(float x, float y) const {
    float sx = float(drawableWidth()) / float(std::max(1, width()));
    float sy = float(drawableHeight()) / float(std::max(1, height()));
    return {x * sx, float(drawableHeight()) - y * sy};
}

void Window::PollEvents(const std::function<void(InputEvent)>& sink) {
    SDL_Event e;
    while (sdl().SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING: sink(QuitEvent{}); break;
            case SDL_APP_WILLENTERBACKGROUND: sink(AppEvent{AppPhase::Background}); break;
            case SDL_APP_DIDENTERFOREGROUND: sink(AppEvent{AppPhase::Foreground}); break;
            case SDL_APP_LOWMEMORY: sink(AppEvent{AppPhase::LowMemory}); break;
            case SDL_RENDER_DEVICE_RESET: sink(AppEvent{AppPhase::ContextLost}); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    sink(ResizeEvent{drawableWidth(), drawableHeight()});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                sink(PointerEvent{e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                                  ToPixels(float(e.button.x), float(e.button.y)), 0});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                sink(PointerEvent{PointerPhase::Move, ToPixels(float(e.motion.x), float(e.motion.y)), 0});
                break;
            case SDL_MOUSEWHEEL: sink(ScrollEvent{Vector2(float(e.wheel.x), float(e.wheel.y))}); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Touch coordinates are normalised to the window.
                Vector2 p(e.tfinger.x * float(drawableWidth()), (1.f - e.tfinger.y) * float(drawableHeight()));
                PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                   : e.type == SDL_FINGERUP   ? PointerPhase::Up
                                                              : PointerPhase::Move;
                sink(PointerEvent{phase, p, int(e.tfinger.fingerId) + 1});
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: sink(KeyEvent{int32_t(e.key.keysym.sym), e.type == SDL_KEYDOWN}); break;
            case SDL_TEXTINPUT: sink(TextEvent{e.text.text}); break;
            default: break;
        }
    }
}

void Window::SetTextInput(bool active) {
    if (active)
        sdl().SDL_StartTextInput();
    else
        sdl().SDL_StopTextInput();
}

}  // namespace Engine
