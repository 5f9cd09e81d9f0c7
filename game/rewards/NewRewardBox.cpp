#include "game/rewards/NewRewardBox.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PlanManager.hpp"

using namespace Engine;
using namespace RewardPopupTools;

void NewRewardBox::VisibleButton(bool _visible) {
    Ref<Button> buttons[3] = {_ButtonBack, _ButtonVideo1, _ButtonVideo3};
    if (_visible) {
        for (auto& b : buttons)
            if (b && !b->gameObject()->activeSelf()) StartCoroutine(ButtonVisible(b));
    } else {
        if (_TextNum) _TextNum->gameObject()->SetActive(false);
        for (auto& b : buttons)
            if (b) b->gameObject()->SetActive(false);
    }
    ApplyAllOpenedRule();
}

void NewRewardBox::ShowBadgesOnClosedBoxes(bool shown) {
    for (int i = 0; i < boxCount(); ++i) {
        Button* b = BoxButton(i);
        if (!b) continue;
        if (!shown)
            SetActive(ChildObject(b->transform(), 2), false);
        else if (b->interactable)
            SetActive(ChildObject(b->transform(), 2), true);
    }
}

void NewRewardBox::BoxClick(int k) {
    Button* box = BoxButton(k);
    PlanManager* pm = PlanManager::Instance();
    // The amount is taken at the click: a later showing reshuffles the table.
    const int32_t amount = AmountOf(k);
    Ref<NewRewardBox> self(this);
    Ref<Transform> where(box->transform());
    if (OpenNum > 0) {
        ++OpenSum;
        --OpenNum;
        if (OpenSum == 2 && pm) pm->GetMoreAd(PlanManager::MORE_NewRewardBox);
        auto paid = [self, where, amount] {
            if (!self) return;
            if (self->action_) self->action_(amount, where.get());
            // Bought openings can outnumber the boxes left; with none left to open, the
            // buttons must come back or nothing closes the popup.
            if (self->OpenNum <= 0 || !self->anyBoxClosed()) self->VisibleButton(true);
        };
        MarkOpened(k, amount);
        if (OpenNum <= 0) ShowBadgesOnClosedBoxes(true);
        if (pm)
            pm->CreateEffectGold(where.get(), paid);
        else
            paid();
        return;
    }
    GameObject* badge = ChildObject(box->transform(), 2);
    if (!badge || !badge->activeSelf()) return;
    Wyrmpath::PeloraAdsManager::ShowVideo(
        [self, k, where, amount] {
            NewRewardBox* me = self.get();
            // A box opened meanwhile (a bought opening) is not paid a second time.
            if (!me || !me->BoxButton(k) || !me->BoxButton(k)->interactable) return;
            ++me->OpenSum;
            me->ApplyAllOpenedRule();
            AwardAction action = me->action_;
            auto paid = [action, where, amount] {
                if (action) action(amount, where.get());
            };
            me->MarkOpened(k, amount);
            if (PlanManager* pm = PlanManager::Instance())
                pm->CreateEffectGold(where.get(), paid);
            else
                paid();
        },
        nullptr);
}

void NewRewardBox::VideoOpenings(int32_t openings) {
    OpenNum += openings;
    VisibleButton(false);
    if (OpenNum > 0) ShowBadgesOnClosedBoxes(false);
}
