#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>
#include "engine/core/Runtime.hpp"
#include "engine/math/Math.hpp"

namespace Engine {

class Window;

// Keys by SDL keycode value: letters and digits are their lower-case ASCII codes, so
// GetKey('a') and GetKey(KeyCode::A) are the same key.
enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = '0',
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    F1 = 0x4000003A,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Home = 0x4000004A,
    PageUp = 0x4000004B,
    End = 0x4000004D,
    PageDown = 0x4000004E,
    RightArrow = 0x4000004F,
    LeftArrow = 0x40000050,
    DownArrow = 0x40000051,
    UpArrow = 0x40000052,
    LeftControl = 0x400000E0,
    LeftShift = 0x400000E1,
    LeftAlt = 0x400000E2,
    RightControl = 0x400000E4,
    RightShift = 0x400000E5,
    RightAlt = 0x400000E6,
    Back = 0x4000010E,  // a phone's Back button (SDL's AC Back)
};

enum class PointerPhase { Down, Move, Up };

// Mouse and touch alike. Positions are window pixels (drawable pixels on high-DPI screens),
// origin bottom-left, y up.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Move;
    Vector2 position{0.f};
    int pointerId = 0;  // 0: mouse; touches use their finger id + 1
};
struct KeyEvent {
    int32_t key = 0;  // SDL keycode value
    bool pressed = true;
};
struct TextEvent {
    std::string utf8;
};
struct ResizeEvent {
    int width = 0, height = 0;  // pixels
};
struct ScrollEvent {
    Vector2 delta{0.f};
};
struct QuitEvent {};
// What the platform says of the app as a whole (a phone's lifecycle).
enum class AppPhase {
    Background,   // about to leave the screen: stop the clocks, hush, save
    Foreground,   // back on screen
    LowMemory,    // the system is short of memory: drop what can be made again
    ContextLost,  // the GL context and everything in it is gone
};
struct AppEvent {
    AppPhase phase = AppPhase::Background;
};
using InputEvent = std::variant<PointerEvent, KeyEvent, TextEvent, ResizeEvent, ScrollEvent, QuitEvent, AppEvent>;

// What the player did, as seen by the current frame. Events apply in arrival order, so a press
// and a release within one frame read as both down and up that frame.
class InputState {
public:
    InputState(int width = 540, int height = 960) : width_(width), height_(height) {}
    void BeginFrame();  // clears the this-frame flags
    void Apply(const InputEvent& e);

    // The primary pointer: the first one pressed, until it is released (others are counted only).
    Vector2 pointerPosition() const { return position_; }
    Vector2 pointerDelta() const { return position_ - framePosition_; }
    bool pointerDown() const { return down_; }
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }
    int pointersHeld() const { return static_cast<int>(heldPointers_.size()); }

    bool keyDown(int32_t key) const { return keysDown_.count(key) > 0; }
    bool keyHeld(int32_t key) const { return keysHeld_.count(key) > 0; }
    bool keyUp(int32_t key) const { return keysUp_.count(key) > 0; }
    bool anyKeyDown() const { return !keysDown_.empty(); }
    const std::string& text() const { return text_; }  // UTF-8 typed this frame
    Vector2 scrollDelta() const { return scroll_; }

    int width() const { return width_; }
    int height() const { return height_; }
    bool resized() const { return resized_; }
    bool quitRequested() const { return quit_; }

private:
    Vector2 position_{0.f}, framePosition_{0.f};
    int primary_ = -1;
    bool down_ = false, held_ = false, up_ = false;
    std::unordered_set<int> heldPointers_;
    std::unordered_set<int32_t> keysDown_, keysHeld_, keysUp_;
    std::string text_;
    Vector2 scroll_{0.f};
    int width_, height_;
    bool resized_ = false, quit_ = false;
};

// Polls the window's events (when there is a window) and applies every queued event at the
// start of each frame. Without a window it is fed only by injected events (headless runs,
// scripts, tests). A quit event asks the runtime to quit.
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(Window* window = nullptr, int width = 540, int height = 960);
    void FrameBegin() override;
    // Events keep arriving in the background: the one that brings the app back among them.
    void WhileSuspended(float realDeltaSeconds) override;
    // Called for each app event, in order with the other events, on the main thread.
    std::function<void(AppPhase)> onAppEvent;
    SystemOrder order() const override { return SystemOrder::Devices; }

    // Thread-safe; applied at the start of the next frame.
    void Queue(InputEvent e);
    const InputState& state() const { return state_; }
    Window* window() const { return window_; }
    void SetTextInputActive(bool active);
    bool textInputActive() const { return textInput_; }

private:
    Window* window_;
    InputState state_;
    std::mutex mutex_;
    std::vector<InputEvent> queue_;
    bool textInput_ = false;
};

// Static access to the current runtime's input. Without an InputSystem reads give a neutral state
// and injections are dropped with a warning.
struct Input {
    static Vector2 pointerPosition();
    static Vector2 pointerDelta();
    static bool GetPointerDown();
    static bool GetPointer();
    static bool GetPointerUp();
    static int pointerCount();

    static bool GetKeyDown(KeyCode key) { return GetKeyDown(static_cast<int32_t>(key)); }
    static bool GetKey(KeyCode key) { return GetKey(static_cast<int32_t>(key)); }
    static bool GetKeyUp(KeyCode key) { return GetKeyUp(static_cast<int32_t>(key)); }
    static bool GetKeyDown(int32_t sdlKeycode);
    static bool GetKey(int32_t sdlKeycode);
    static bool GetKeyUp(int32_t sdlKeycode);
    static bool anyKeyDown();
    static const std::string& inputString();
    static Vector2 scrollDelta();

    // The path window events take too, so a script's drag reads exactly like a finger's.
    static void InjectPointer(PointerPhase phase, Vector2 position, int pointerId = 0);
    static void InjectKey(KeyCode key, bool pressed);
    static void InjectText(std::string utf8);
    static void Inject(InputEvent e);

    // Text fields turn this on while focused (shows the on-screen keyboard / IME where there is one).
    static void SetTextInputActive(bool active);
};

// Size of the screen the game draws to, in pixels.
struct Screen {
    static int width();
    static int height();
    static bool resizedThisFrame();
};

}  // namespace Engine
