#pragma once
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/ui/Ui.hpp"

namespace Wyrmpath::Content {

// On the result panel: while a reward popup is open over it, the result card and its dim fade out
// and go, so the popup replaces the card instead of sitting on it with the card's edges showing;
// they come back when the popup closes (for the payout that follows). The panel and its pages
// stay open as the game has them.
class CardUnderPopup : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::GameObject>> parts;  // the dim and each page's card
    float alpha = 1.f;
    static constexpr float kFade = 0.15f;  // seconds
    void LateUpdate() override;
    // A reward popup is open on the canvas.
    static bool PopupOpen(const Engine::Transform& canvas);
};

// A skin won in a reward popup (the roulette, a sign-in day, the skin offer) is shown off: the
// skin on the advert showcase, a turning glow behind it and a title, over the popup for a moment
// (or until tapped). The showcase goes back to the skin it showed.
class SkinReveal : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> overlay;
    Engine::Ref<Engine::RectTransform> card, glow;
    static constexpr float kFadeIn = 0.2f, kHold = 1.8f, kFadeOut = 0.25f;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void Show(int32_t skinId);
    void Close();
    bool showing() const { return age_ >= 0.f; }

private:
    void OnSkin();
    bool listening_ = false;
    float age_ = -1.f, closeAt_ = -1.f;
    int32_t before_ = -1;
};

// The reveal's overlay, last on the canvas, hidden.
SkinReveal* BuildSkinReveal(Engine::Transform* canvas);

}  // namespace Wyrmpath::Content
