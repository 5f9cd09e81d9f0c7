#include "game/rewards/Roulette.hpp"
#include <algorithm>
#include "engine/io/SettingsStore.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/rewards/DayStamp.hpp"

using namespace Engine;

namespace {
constexpr const char* kSaveToday = "saveTodayRoulette";
constexpr float kStartSpeed = 720.f;       // degrees per second
constexpr float kDeceleration = 36.f * 4;  // degrees per second squared

void SetActive(const Ref<Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}
void Sound() {
    if (PlanManager* p = PlanManager::Instance()) p->ClikButtonSound();
}
}  // namespace

void Roulette::Show(AwardAction action, std::function<void()> close) {
    gameObject()->SetActive(true);
    if (PlanManager* plan = PlanManager::Instance())
        plan->InitButtonImage(RewardPopupTools::PlanButtonOf(_ButtonClose.get()));
    for (int i = 0; i < 8; ++i) {
        Image* img = nullptr;
        if (_PanBg && _PanBg->childCount() > i) img = _PanBg->GetChild(i)->GetComponent<Image>();
        RecImage[i] = img;
        if (img) img->gameObject()->SetActive(false);
    }
    SetTodayMax();

    Ref<Roulette> self(this);
    if (_ButtonLuck) {
        _ButtonLuck->onClick.RemoveAllListeners();
        _ButtonLuck->onClick.AddListener([self, action] {
            Sound();
            if (Roulette* r = self.get()) r->StartButton(action);
        });
    }
    if (_ButtonTomorrow) {
        _ButtonTomorrow->onClick.RemoveAllListeners();
        _ButtonTomorrow->onClick.AddListener([self, close] {
            Sound();
            if (Roulette* r = self.get()) r->gameObject()->SetActive(false);
            if (close) close();
        });
    }
    if (_ButtonClose) {
        _ButtonClose->onClick.RemoveAllListeners();
        _ButtonClose->onClick.AddListener([self, close] {
            Sound();
            Roulette* r = self.get();
            if (!r || r->IsStar) return;
            r->gameObject()->SetActive(false);
            if (close) close();
            if (PlanManager* p = PlanManager::Instance()) p->GetMoreAd(PlanManager::MORE_Roulette);
        });
    }
    if (_ButtonVideo) {
        _ButtonVideo->onClick.RemoveAllListeners();
        _ButtonVideo->onClick.AddListener([self, action] {
            Sound();
            Wyrmpath::PeloraAdsManager::ShowVideo(
                [self, action] {
                    // A late answer after the popup was left starts no spin behind the player's back.
                    if (Roulette* r = self.get(); r && r->isShown()) r->StartButton(action);
                },
                nullptr);
        });
    }
    IsStar = false;
    RotateSpeed = 0.f;
    _rewardIndex = 0;
}

bool Roulette::GetRouleOnce() {
    for (int i = 0; i < 8; ++i)
        if (PlayerPrefs::GetInt(LuckKey(i), 0) > 0) return true;
    return false;
}

void Roulette::SetTodayMax() {
    SetActive(_ButtonTomorrow, false);
    if (InitTodays()) {
        if (PlanManager* plan = PlanManager::Instance())
            plan->DisplayButton(RewardPopupTools::PlanButtonOf(_ButtonClose.get()));
        else
            SetActive(_ButtonClose, true);
        SetActive(_ButtonLuck, false);
        SetActive(_ButtonVideo, true);
    } else {
        SetActive(_ButtonClose, false);
        SetActive(_ButtonLuck, true);
        SetActive(_ButtonVideo, false);
        for (int i = 0; i < 8; ++i) PlayerPrefs::SetInt(LuckKey(i), 0);
    }
    getNum = 0;
    for (int i = 0; i < 8; ++i) {
        if (!PlayerPrefs::HasKey(LuckKey(i))) PlayerPrefs::SetInt(LuckKey(i), 0);
        if (PlayerPrefs::GetInt(LuckKey(i)) > 0) {
            if (RecImage[i]) RecImage[i]->gameObject()->SetActive(true);
            ++getNum;
        }
    }
    if (getNum >= 8) {
        SetActive(_ButtonLuck, false);
        SetActive(_ButtonClose, false);
        SetActive(_ButtonVideo, false);
        SetActive(_ButtonTomorrow, true);
    }
}

void Roulette::CountWon() {
    getNum = 0;
    for (int i = 0; i < 8; ++i) {
        if (!PlayerPrefs::HasKey(LuckKey(i))) PlayerPrefs::SetInt(LuckKey(i), 0);
        if (PlayerPrefs::GetInt(LuckKey(i)) > 0) ++getNum;
    }
}

bool Roulette::getRepeatData(int32_t num) {
    const PlanManager* plan = PlanManager::Instance();
    return plan && std::find(plan->CustomLuck.begin(), plan->CustomLuck.end(), num) != plan->CustomLuck.end();
}

void Roulette::StartButton(AwardAction action) {
    if (IsStar) return;
    CountWon();
    _subArr.clear();
    for (int32_t s : _rewardArr)
        if (PlayerPrefs::GetInt(LuckKey(s)) <= 0) _subArr.push_back(s);
    // Every sector won today: nothing is left to spin for (a late video answer lands here).
    if (_subArr.empty()) return;

    SetActive(_ButtonLuck, false);
    SetActive(_ButtonClose, false);
    SetActive(_ButtonTomorrow, false);
    SetActive(_ButtonVideo, false);
    rewardAction = std::move(action);

    int32_t target;
    if (getRepeatData(getNum)) {
        target = getNum;
    } else {
        std::vector<int32_t> drawable;
        for (int32_t s : _subArr)
            if (!getRepeatData(s)) drawable.push_back(s);
        // Forced sectors are never won by chance; a table that leaves nothing else to draw
        // (a forced number that is not a sector) falls back to any sector not yet won.
        const std::vector<int32_t>& pool = drawable.empty() ? _subArr : drawable;
        int32_t index;
        do {
            index = Random::Range(0, static_cast<int>(_subArr.size()));
        } while (!drawable.empty() && getRepeatData(_subArr[index]));
        target = drawable.empty() ? pool[index] : _subArr[index];
    }
    if (_PanBg) _PanBg->SetLocalEulerAngles({0.f, 0.f, target * 45.f});
    RotateSpeed = kStartSpeed;
    enable = true;
    IsStar = true;
}

void Roulette::FixedUpdate() {
    if (!IsStar) return;
    const float dt = Time::fixedDeltaTime();
    RotateSpeed = RotateSpeed + dt * -kDeceleration;
    if (_PanBg) _PanBg->Rotate({0.f, 0.f, dt * RotateSpeed});
    if (RotateSpeed > 0.f) return;

    RotateSpeed = 0.f;
    AngleZ = _PanBg ? _PanBg->localEulerAngles().z : 0.f;
    UpdateAngle();
    PlayerPrefs::SetInt(LuckKey(_rewardIndex), 1);

    const PlanManager* planc = PlanManager::Instance();
    const int32_t v = planc && static_cast<int>(planc->_RewardData.size()) > _rewardIndex
                        ? planc->_RewardData[_rewardIndex]
                        : 0;
    Ref<Transform> t = RecImage[_rewardIndex] ? RecImage[_rewardIndex]->transform() : nullptr;
    AwardAction action = rewardAction;
    if (v >= 100) {
        if (PlanManager* plan = PlanManager::Instance())
            plan->CreateEffectGold(t.get(), [action, v, t] {
                if (action) action(v, t.get());
            });
    } else if (action) {
        action(v, t.get());
    }
    SaveToday(DayStamp::Now());
    SetTodayMax();
    IsStar = false;
}

void Roulette::UpdateAngle() {
    float a = AngleZ;
    if (a > 360.f)
        a -= 360.f;
    else if (a < -337.5f)
        a += 360.f;
    if (a >= 0.f) {
        if (a < 22.5f || a >= 337.5f)
            _rewardIndex = 0;
        else if (a > 22.5f && a <= 67.5f)
            _rewardIndex = 1;
        else if (a > 67.5f && a <= 112.5f)
            _rewardIndex = 2;
        else if (a > 112.5f && a <= 157.5f)
            _rewardIndex = 3;
        else if (a > 157.5f && a <= 202.5f)
            _rewardIndex = 4;
        else if (a > 202.5f && a <= 247.5f)
            _rewardIndex = 5;
        else if (a > 247.5f && a <= 292.5f)
            _rewardIndex = 6;
        else if (a > 292.5f && a < 337.5f)
            _rewardIndex = 7;
    } else {
        if (a >= -22.5f)
            _rewardIndex = 0;
        else if (a >= -337.5f && a < -292.5f)
            _rewardIndex = 1;
        else if (a >= -292.5f && a < -247.5f)
            _rewardIndex = 2;
        else if (a >= -247.5f && a < -202.5f)
            _rewardIndex = 3;
        else if (a >= -202.5f && a < -157.5f)
            _rewardIndex = 4;
        else if (a >= -157.5f && a < -112.5f)
            _rewardIndex = 5;
        else if (a >= -112.5f && a < -67.5f)
            _rewardIndex = 6;
        else if (a >= -67.5f && a < -22.5f)
            _rewardIndex = 7;
    }
}

bool Roulette::InitTodays() { return DayStamp::IsToday(kSaveToday); }

void Roulette::SaveToday(double time) { DayStamp::Store(kSaveToday, time); }
