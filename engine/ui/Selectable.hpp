#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerHandler.hpp"

namespace Engine {

// Tints of a control's target graphic by state (multiplied with the graphic's own colour).
struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the controls: an interactable flag, a target graphic tinted by state, and the pressed
// state between pointer down and up. A control that is not interactable still catches the
// pointer (so what lies behind it gets nothing) but does not react.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // null: the graphic on this object
    ColorBlock colors;
    float pressedScale = 1.f;  // drawn scale about the rect's centre while pressed

    // Interactable, enabled on an active object, and no CanvasGroup above it forbids it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
    Graphic* resolvedTargetGraphic() const;
    Color CurrentTint() const;

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnDisable() override { pressed_ = false; }

protected:
    bool pressed_ = false;
};

}  // namespace Engine
