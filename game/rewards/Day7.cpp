#include "game/rewards/Day7.hpp"
#include "engine/io/SettingsStore.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/rewards/DayStamp.hpp"

using namespace Engine;

namespace {
constexpr const char* kLoginDays = "loginDays";
constexpr const char* kSaveToday = "saveToday";
constexpr const char* kLastDay = "lastDay";

void SetActive(const Ref<Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}
}  // namespace

void Day7::Show(AwardAction action, std::function<void()> close) {
    PlanManager* plan = PlanManager::Instance();
    gameObject()->SetActive(true);
    if (plan) plan->InitButtonImage(RewardPopupTools::PlanButtonOf(_ButtonGet.get()));

    if (!PlayerPrefs::HasKey(kLoginDays)) PlayerPrefs::SetInt(kLoginDays, 0);
    loginDays = PlayerPrefs::GetInt(kLoginDays);
    InitTodays();
    if (loginDays > 6) {
        loginDays = 7;
        SetRewardState(true);
    }
    // A store edited to hold 0 or less still opens on day 1.
    if (loginDays < 1) loginDays = 1;

    const int L = loginDays;
    Transform* content = ContentObject ? ContentObject->transform() : nullptr;
    for (int i = 0; i < 7; ++i) {
        Image* slot = nullptr;
        bool fromContent = content && static_cast<int>(content->childCount()) > i;
        if (fromContent)
            slot = content->GetChild(i)->GetComponent<Image>();
        else if (Day7Object)
            slot = Day7Object->GetComponent<Image>();
        _images[i] = slot;
        if (!slot) continue;
        slot->sprite = _RewardTypes[i]._Sprite;
        if (i < L - 1) slot->sprite = fromContent ? _OpenSprite : _7OpenSprite;
        if (slot->transform()->childCount() > 0)
            if (auto* badge = slot->transform()->GetChild(0)->GetComponent<Image>())
                badge->sprite = L == i + 1 ? _TodaySprite : _DefaultSprite;
    }
    const bool taken = isSameDay();
    if (Image* today = _images[L - 1].get()) today->sprite = taken ? _OpenSprite : _RewardTypes[L - 1]._Sprite;

    _action = std::move(action);
    Ref<Day7> self(this);
    if (_ButtonGet) {
        _ButtonGet->onClick.RemoveAllListeners();
        _ButtonGet->onClick.AddListener([self] {
            if (Day7* d = self.get()) d->TakeReward(1);
        });
    }
    if (_ButtonDouble) {
        _ButtonDouble->onClick.RemoveAllListeners();
        _ButtonDouble->onClick.AddListener([self] {
            if (PlanManager* p = PlanManager::Instance()) p->ClikButtonSound();
            Wyrmpath::PeloraAdsManager::ShowVideo(
                [self] {
                    // A late answer for a reward already taken today pays nothing twice.
                    Day7* d = self.get();
                    if (!d || DayStamp::IsToday(kLastDay)) return;
                    d->TakeReward(2);
                },
                nullptr);
        });
    }
    if (_ButtonClose) {
        _ButtonClose->onClick.RemoveAllListeners();
        _ButtonClose->onClick.AddListener([self, close] {
            if (PlanManager* p = PlanManager::Instance()) p->ClikButtonSound();
            if (Day7* d = self.get()) d->gameObject()->SetActive(false);
            if (close) close();
        });
    }
}

// goldFactor 1: the plain take (click sound and placement count); 2: after the video.
void Day7::TakeReward(int32_t goldFactor) {
    PlanManager* plan = PlanManager::Instance();
    if (goldFactor == 1 && plan) plan->ClikButtonSound();
    ConvertDateTimeToLong(DayStamp::Now());
    const int L = loginDays;
    Image* slot = _images[L - 1].get();
    if (slot) slot->sprite = _OpenSprite;
    SetRewardState(true);

    PlanManager::_Day7RewardType r;
    if (plan && static_cast<int>(plan->_RewardTypes.size()) >= L) r = plan->_RewardTypes[L - 1];
    const int32_t prop = r._PropID;
    const int32_t gold = goldFactor * r._Gold;
    Ref<Transform> at = slot ? slot->transform() : nullptr;
    AwardAction action = _action;
    auto pay = [action, prop, gold, at] {
        if (action) action(prop, gold, at.get());
    };
    if (r._Gold > 0 && plan)
        plan->CreateEffectGold(at.get(), pay);
    else
        pay();
    if (goldFactor == 1 && plan) plan->GetMoreAd(PlanManager::MORE_Day7);
}

bool Day7::isSameDay() {
    if (DayStamp::IsToday(kLastDay)) {
        SetRewardState(true);
        return true;
    }
    SetActive(_ButtonClose, false);
    if (PlanManager* plan = PlanManager::Instance())
        plan->DisplayButton(RewardPopupTools::PlanButtonOf(_ButtonGet.get()));
    else
        SetActive(_ButtonGet, true);
    SetActive(_ButtonDouble, true);
    return false;
}

void Day7::SetRewardState(bool _get) {
    if (!_get) return;
    SetActive(_ButtonClose, true);
    SetActive(_ButtonGet, false);
    SetActive(_ButtonDouble, false);
}

bool Day7::InitTodays() {
    if (DayStamp::IsToday(kSaveToday)) return false;
    SaveToday(DayStamp::Now());
    ++loginDays;
    PlayerPrefs::SetInt(kLoginDays, loginDays);
    return true;
}

void Day7::SaveToday(double time) { DayStamp::Store(kSaveToday, time); }

void Day7::ConvertDateTimeToLong(double time) { DayStamp::Store(kLastDay, time); }

LocalDateTime Day7::ConvertLongToDateTime(float timeStamp) { return DayStamp::ToDateTime(timeStamp); }
