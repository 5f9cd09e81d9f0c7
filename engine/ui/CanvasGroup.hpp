#pragma once
#include "engine/core/Component.hpp"

namespace Engine {

// Fades and locks a whole subtree: alpha multiplies every graphic below; interactable false makes
// the controls below ignore input; blocksRaycasts false lets the pointer pass through the subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace Engine
