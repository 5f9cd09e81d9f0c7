#pragma once
#include "engine/ui/Selectable.hpp"
#include "engine/core/Event.hpp"

namespace Engine {

// A control that fires onClick when pressed and released over it while interactable.
class Button : public Selectable {
public:
    Button() { pressedScale = 0.95f; }
    Event<> onClick;
    void OnPointerClick(const PointerEventData&) override;
};

}  // namespace Engine
