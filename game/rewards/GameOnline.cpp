#include "game/rewards/GameOnline.hpp"
#include <cmath>
#include <limits>
#include "engine/io/SettingsStore.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PlanManager.hpp"

using namespace Engine;
using namespace RewardPopupTools;

namespace {
float GameClock() { return static_cast<float>(Time::time()); }
}  // namespace

void GameOnline::Show(AwardAction _action) {
    PlanManager* pm = PlanManager::Instance();
    auto& store = SettingsStore::Get(runtime());
    const bool running = starTime != -1.f;
    // Once the accrual runs, the stored amount is already part of it: reading it again would
    // count the time since the start twice.
    if (!running && pm) {
        if (store.HasKey(kStoreKey))
            pm->_StarReward = store.GetInt(kStoreKey);
        else
            store.SetInt(kStoreKey, 0);
    } else if (!store.HasKey(kStoreKey)) {
        store.SetInt(kStoreKey, 0);
    }
    gameObject()->SetActive(true);
    SetActive(_RewardDelog.get(), false);
    if (!running) starTime = GameClock();
    if (pm) Gold = pm->_StarReward;
    action_ = std::move(_action);
    paying_ = false;

    Rebind(_BUttonIcon.get(), [self = Ref<GameOnline>(this)] {
        if (PlanManager* pm = PlanManager::Instance()) pm->ClikButtonSound();
        if (self && self->Gold > 0) SetActive(self->_RewardDelog.get(), true);
    });
    Rebind(_ButtonGet.get(), [self = Ref<GameOnline>(this)] {
        if (PlanManager* pm = PlanManager::Instance()) pm->ClikButtonSound();
        if (self) self->Pay(1);
    });
    Rebind(_ButtonVideo.get(), [self = Ref<GameOnline>(this)] {
        if (PlanManager* pm = PlanManager::Instance()) pm->ClikButtonSound();
        Wyrmpath::PeloraAdsManager::ShowVideo(
            [self] {
                if (self) self->Pay(2);
            },
            nullptr);
    });
}

void GameOnline::Pay(int32_t factor) {
    // One payout at a time: the dialog closes at once, so neither button pays the same amount
    // again while the coins fly.
    if (paying_ || (_RewardDelog && !_RewardDelog->activeSelf())) return;
    paying_ = true;
    SetActive(_RewardDelog.get(), false);
    const int32_t amount = Gold * factor;
    const bool collected = factor == 1;
    auto paid = [self = Ref<GameOnline>(this), amount, collected] {
        GameOnline* me = self.get();
        if (!me) return;
        if (me->action_) me->action_(amount, me->_BUttonIcon ? me->_BUttonIcon->transform() : nullptr);
        me->ResetAccrual();
        me->paying_ = false;
        if (collected)
            if (PlanManager* pm = PlanManager::Instance()) pm->GetMoreAd(PlanManager::MORE_GameOnline);
    };
    PlanManager* pm = PlanManager::Instance();
    if (pm)
        pm->CreateEffectGold(_BUttonIcon ? _BUttonIcon->transform() : nullptr, paid);
    else
        paid();
}

void GameOnline::ResetAccrual() {
    Gold = 0;
    if (PlanManager* pm = PlanManager::Instance()) pm->_StarReward = 0;
    starTime = GameClock();
    SetActive(_RewardDelog.get(), false);
}

void GameOnline::Update() {
    // A degree a frame at 60 frames a second, as a rate: the glow turns as fast on a phone that
    // drops frames, and on through a frozen time scale.
    if (_FxObject) _FxObject->transform()->Rotate(Vector3(0.f, 0.f, kGlowDegreesPerSecond * Time::unscaledDeltaTime()));
    PlanManager* pm = PlanManager::Instance();
    if (!pm || starTime == -1.f || pm->_AddTime <= 0.f || pm->_AddReward <= 0) return;
    const float e = GameClock() - starTime;
    if (_CDImage) _CDImage->fillAmount = std::fmod(e, pm->_AddTime) / pm->_AddTime;
    const float f = static_cast<float>(pm->_StarReward) + e * static_cast<float>(pm->_AddReward) / pm->_AddTime;
    // Clamped before the cast: a float beyond the int range has no defined conversion.
    const float top = static_cast<float>(std::numeric_limits<int32_t>::max() / 2);
    const int32_t v = static_cast<int32_t>(std::trunc(std::fmin(std::fmax(f, 0.f), top)));
    if (v % pm->_AddReward == 0) {
        Gold = v;
        // The store is written when the amount changes, not on every frame of a step.
        if (v != stored_) SettingsStore::Get(runtime()).SetInt(kStoreKey, v);
        stored_ = v;
    }
    SetText(_rewardText.get(), Gold);
    SetText(_TextDelog.get(), Gold);
}
