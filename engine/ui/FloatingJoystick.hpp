#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/PointerHandler.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {

class Image;

// An on-screen stick that appears where a finger goes down inside its area (this object's rect,
// which needs a raycast-target graphic, transparent if wanted). While held, the handle follows
// the finger within the background's radius; Horizontal and Vertical give the deflection in
// -1..1 (dead zone 0). On release the values return to zero and the background hides.
class FloatingJoystick : public Component, public PointerHandler {
public:
    Ref<RectTransform> background;  // a child of this object, hidden until pressed
    Ref<RectTransform> handle;      // a child of the background
    float handleRange = 1.f;        // how far the handle travels, in background radii
    float deadZone = 0.f;

    float Horizontal() const { return external_ ? externalInput_.x : input_.x; }
    float Vertical() const { return external_ ? externalInput_.y : input_.y; }
    Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    bool isHeld() const { return pointerId_ >= 0; }
    // Values from elsewhere (arrow keys, scripts) while no finger steers; Clear hands back.
    void SetExternalInput(const Vector2& v);
    void ClearExternalInput() { external_ = false; }

    // A joystick area stretched over parent, with a ring background and a round handle.
    static FloatingJoystick* Create(Transform* parent, const std::string& name = "Joystick", float diameter = 320.f);

    void Start() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    void Steer(const Vector2& windowPos);
    void Reset();
    Vector2 input_{0.f}, externalInput_{0.f};
    bool external_ = false;
    int pointerId_ = -1;
};

}  // namespace Engine
