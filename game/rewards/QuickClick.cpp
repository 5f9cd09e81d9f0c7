#include "game/rewards/QuickClick.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/rewards/PopupTools.hpp"

using namespace Engine;
using namespace RewardPopupTools;

void QuickClick::Show(std::function<void(int32_t)> _action) {
    gameObject()->SetActive(true);
    if (_Image) _Image->fillAmount = 0.f;
    action_ = std::move(_action);
    Rebind(_ButtonClick.get(), [self = Ref<QuickClick>(this)] {
        if (self) self->Tap();
    });
}

void QuickClick::Tap() {
    // Taps reaching a popup that has already paid (and hidden itself) pay nothing.
    if (!_Image || !isShown()) return;
    if (PlanManager* pm = PlanManager::Instance()) pm->ClikButtonSound();
    float fill = _Image->fillAmount;
    bool paid = false;
    if (fill <= 0.f) {
        mNum = 0;
    } else {
        ++mNum;
        PlanManager* pm = PlanManager::Instance();
        if (mNum == 3 && pm && pm->GetMoreAd(PlanManager::MORE_QuickClick)) {
            Pay();
            paid = true;
        }
    }
    float x = fill + kFillPerTap;
    if (x >= 1.f) {
        // One payout per tap, even if the early one filled nothing.
        if (!paid) Pay();
        x = 1.f;
    }
    _Image->fillAmount = x;
}

void QuickClick::Pay() {
    PlanManager* pm = PlanManager::Instance();
    const int32_t reward = pm ? pm->_QClickReward : 0;
    auto paid = [action = action_, reward] {
        if (action) action(reward);
    };
    if (pm)
        pm->CreateEffectGold(_ButtonClick ? _ButtonClick->transform() : nullptr, paid);
    else
        paid();
    HidePopup();
}

void QuickClick::Update() {
    if (!_Image) return;
    float fill = _Image->fillAmount;
    if (fill < 1.f) {
        fill -= kDrainPerSecond * Time::deltaTime();
        if (fill <= 0.f) fill = 0.f;
        _Image->fillAmount = fill;
    }
}
