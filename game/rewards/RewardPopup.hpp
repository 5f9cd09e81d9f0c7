#pragma once
#include "engine/core/Core.hpp"

// Base of the reward popups (sign-in, roulette, card flop, reward boxes, online gift, share
// capture, quick-click, recommendation), so the plan manager can hold and hide them before
// their own classes exist. Each popup adds its own Show(...).
class RewardPopup : public Engine::Component {
public:
    // Hides the popup's object.
    virtual void HidePopup() { gameObject()->SetActive(false); }
    bool isShown() const { return gameObject()->activeSelf(); }
};
