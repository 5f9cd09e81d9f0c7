#pragma once
#include "engine/math/Math.hpp"

namespace Engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0.f};       // window pixels
    Vector2 pressPosition{0.f};  // where the press began
    Vector2 delta{0.f};          // movement since the previous event of this press
};

// Implemented by components that take pointer input (buttons, toggles, input fields, the
// joystick; game components too). The event system sends every event of one press to the first
// enabled handler found from the top-most raycast target upwards: down, then drags while it moves,
// up, and click when the release is over the same handler.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace Engine
