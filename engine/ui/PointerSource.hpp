#pragma once
#include "engine/math/Math.hpp"

namespace Engine {

// One pointer (the mouse's left button or the first finger) as the UI reads it once per frame:
// position in window pixels (origin bottom-left, y up) and this frame's transitions. A press and
// a release between two frames report both down and up.
struct PointerState {
    Vector2 position{0.f, 0.f};
    bool down = false;  // went down since the last read
    bool held = false;  // is down now
    bool up = false;    // went up since the last read
};

// What the platform's input feeds the UI with; the event system reads it at the start of each frame.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    // Called once per frame; reports and clears the transitions since the previous call.
    virtual PointerState ReadPointer() = 0;
};

// A pointer driven by calls: tests, script steps, tools.
class ManualPointer : public PointerSource {
public:
    void Press(const Vector2& p) {
        state_.position = p;
        if (!state_.held) state_.down = true;
        state_.held = true;
    }
    void MoveTo(const Vector2& p) { state_.position = p; }
    void Release() {
        if (state_.held) state_.up = true;
        state_.held = false;
    }
    void Release(const Vector2& p) {
        state_.position = p;
        Release();
    }
    bool held() const { return state_.held; }
    const Vector2& position() const { return state_.position; }
    PointerState ReadPointer() override {
        PointerState s = state_;
        state_.down = state_.up = false;
        return s;
    }

private:
    PointerState state_;
};

}  // namespace Engine
