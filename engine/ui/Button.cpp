#include "engine/ui/Button.hpp"

namespace Engine {

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace Engine
