#pragma once
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiEvent.hpp"

namespace Engine {

// A control that fires onClick when pressed and released over it while interactable.
class Button : public Selectable {
public:
    Button() { pressedScale = 0.95f; }
    UiEvent<> onClick;
    void OnPointerClick(const PointerEventData&) override;
};

}  // namespace Engine
