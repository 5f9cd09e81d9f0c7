#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include "engine/platform/Input.hpp"

struct SDL_Window;

namespace Engine {

struct WindowOptions {
    std::string title = "Wyrmpath";
    int width = 540;  // window size in screen units (the drawable may be larger on high-DPI screens)
    int height = 960;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    // Not shown: for offscreen rendering. Without a display the offscreen video driver is used.
    bool hidden = false;
    // An OpenGL ES 3.0 context instead of desktop 3.3 core (what a phone has, and all it has).
#ifdef __ANDROID__
    bool gles = true;
#else
    bool gles = false;
#endif
};

// An SDL2 window with an OpenGL context (functions loaded through libepoxy).
class Window {
public:
    // Null with a log line when no window or GL context can be made.
    static std::unique_ptr<Window> Create(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int width() const;  // screen units
    int height() const;
    int drawableWidth() const;  // pixels
    int drawableHeight() const;
    bool isGles() const { return gles_; }
    bool hidden() const { return options_.hidden; }
    const char* videoDriver() const;
    void SetTitle(const std::string& title);
    bool MakeCurrent();  // false when the context is gone (a phone may take it in the background)
    // Replaces the GL context by a new, empty one (after it was lost); false when none can be made.
    bool RecreateContext();

    // Swaps buffers; with a target frame rate above zero also waits out the rest of that frame's
    // time (vsync alone may run faster on high-refresh screens, or not at all under Xvfb).
    void Present(int targetFrameRate);
    // Present's two halves, for a frame that is shown before the rest of its work is done.
    void Swap();
    void WaitForFrame(int targetFrameRate);
    // When the first frame was handed to the screen (right after its swap); empty before that.
    std::optional<std::chrono::steady_clock::time_point> firstPresented() const { return firstPresented_; }

    // Drains the event queue, turning each event into input events (pixels, origin bottom-left).
    void PollEvents(const std::function<void(InputEvent)>& sink);
    void SetTextInput(bool active);

    SDL_Window* handle() const { return window_; }

private:
    Window() = default;
    Vector2 ToPixels(float x, float y) const;  // window units, origin top-left -> pixels, bottom-left
    WindowOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    uint64_t lastPresent_ = 0;
    std::optional<std::chrono::steady_clock::time_point> firstPresented_;
};

}  // namespace Engine
