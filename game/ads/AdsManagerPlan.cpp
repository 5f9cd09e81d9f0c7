// The reward plan of AdsManager: which activity the player meets after a win, on the way back
// to the main panel and on the main panel's buttons, and the payment of every award.
#include <algorithm>
#include <memory>
#include "game/ads/AdsManager.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/data/DataManager.hpp"
#include "game/rewards/Day7.hpp"
#include "game/rewards/Roulette.hpp"
#include "game/ui/ResultPanel.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIShowController.hpp"
#include "toolkit/ui/CoinAnimation.hpp"

#include "game/rewards/Flop.hpp"
#include "game/rewards/NewRewardBox.hpp"
#include "game/rewards/GameOnline.hpp"
#include "game/rewards/CaptureScreens.hpp"
#include "game/rewards/UIEnterExtend.hpp"

namespace Wyrmpath {
using namespace Engine;

namespace {

template <class T>
T* PopupOf(Ref<RewardPopup> PlanManager::*field) {
    PlanManager* plan = PlanManager::Instance();
    return plan ? dynamic_cast<T*>((plan->*field).get()) : nullptr;
}

void MissingPopup(const char* name, const std::function<void()>& goOn) {
    Log::Error(std::string("reward popup missing: ") + name);
    if (goOn) goOn();
}

DataManager* Data() { return DataManager::Instance(); }

}  // namespace

void AdsManager::ADPlan_ClickNextLevelBtn(std::function<void()> action) {
    const int32_t n = DataManager::PlayerStatisData->TodayWinNum;
    if (n == 1) {
        ADPlan_Roulette(std::move(action));
        return;
    }
    if (n % 2 != 0 && ADPlan_Extend(action)) return;
    ADPlan_Flop(std::move(action));
}

void AdsManager::ADPlan_BackMainPanel() {
    if (ADPlan_Sign_IsSigned()) {
        ADPlan_Box();
        return;
    }
    ADPlan_Sign([self = Ref<AdsManager>(this)] {
        if (AdsManager* a = self.get()) a->ADPlan_Box();
    });
}

void AdsManager::ADPlan_Roulette(std::function<void()> closeAction) {
    auto* roulette = PopupOf<Roulette>(&PlanManager::_Roulette);
    if (!roulette) return MissingPopup("Roulette", closeAction);
    roulette->Show(
        [self = Ref<AdsManager>(this)](int32_t num, Transform* t) {
            if (AdsManager* a = self.get()) a->ADPlan_Roulette_GetAward(num, t);
        },
        std::move(closeAction));
}

void AdsManager::ADPlan_Sign(std::function<void()> closeAction) {
    auto* day7 = PopupOf<Day7>(&PlanManager::_Day7);
    if (!day7) return MissingPopup("Day7", closeAction);
    if (auto* show = UIShowController::Instance()) show->ShowAdsSkin(5);
    day7->Show(
        [self = Ref<AdsManager>(this)](int32_t propId, int32_t gold, Transform* t) {
            if (AdsManager* a = self.get()) a->ADPlan_Sign_GetAward(propId, gold, t);
        },
        std::move(closeAction));
}

void AdsManager::ADPlan_Box() {
    if (auto* box = PopupOf<NewRewardBox>(&PlanManager::_RewardBox)) {
        box->Show([self = Ref<AdsManager>(this)](int32_t gold, auto&&) {
            if (AdsManager* a = self.get()) a->ADPlan_Box_GetAward(gold, nullptr);
        });
        return;
    }
    MissingPopup("NewRewardBox", nullptr);
}

void AdsManager::ADPlan_Flop(std::function<void()> closeAction) {
    if (auto* flop = PopupOf<Flop>(&PlanManager::_Flop)) {
        flop->Show(std::move(closeAction), [self = Ref<AdsManager>(this)](int32_t gold, auto&&) {
            if (AdsManager* a = self.get()) a->ADPlan_Flop_GetAward(gold, nullptr);
        });
        return;
    }
    MissingPopup("Flop", closeAction);
}

bool AdsManager::ADPlan_Extend(std::function<void()> closeAction) {
    auto* extend = PopupOf<UIEnterExtend>(&PlanManager::_EnterExtend);
    // Without the popup the offer is not made, so the skin cursor keeps its place.
    if (!extend) return false;
    const int32_t skinId = DataManager::GetAdsPlanSkinConfig();
    _extendSkinId = skinId;
    // Refusing and a late video answer can both arrive; the interrupted flow goes on once.
    _extendCloseAction = [done = std::make_shared<bool>(false), next = std::move(closeAction)] {
        if (*done) return;
        *done = true;
        if (next) next();
    };
    if (skinId == -1) return false;
    UIShowController* show = UIShowController::Instance();
    if (show) show->ShowAdsSkin(skinId);
    extend->Show(show ? show->AdsRawImg : nullptr, _extendCloseAction, [self = Ref<AdsManager>(this)] {
        if (AdsManager* a = self.get()) a->ADPlan_Extend_AdsAction();
    });
    return true;
}

void AdsManager::ADPlan_Online() {
    if (auto* online = PopupOf<GameOnline>(&PlanManager::_GameOnline)) {
        online->Show([self = Ref<AdsManager>(this)](int32_t gold, auto&&) {
            if (AdsManager* a = self.get()) a->ADPlan_Online_GetAward(gold, nullptr);
        });
        return;
    }
    MissingPopup("GameOnline", nullptr);
}

void AdsManager::ADPlan_Share_Capture() {
    if (auto* plan = PlanManager::Instance()) plan->SetCapture();
}

void AdsManager::ADPlan_BtnShare() {
    if (auto* share = PopupOf<CaptureScreens>(&PlanManager::_CaptureScreens)) {
        Ref<AdsManager> self(this);
        share->Show(
            [self] {
                if (AdsManager* a = self.get()) a->ADPlan_GetShareAward();
            },
            [self] {
                if (AdsManager* a = self.get()) a->ADPlan_Share_Close();
            });
        return;
    }
    MissingPopup("CaptureScreens", [this] { ADPlan_Share_Close(); });
}

void AdsManager::ADPlan_OpenShare() {}

bool AdsManager::ADPlan_Sign_IsSigned() {
    auto* day7 = PopupOf<Day7>(&PlanManager::_Day7);
    return day7 && day7->isSameDay();
}

bool AdsManager::ADPlan_Roulette_IsGot() {
    auto* roulette = PopupOf<Roulette>(&PlanManager::_Roulette);
    return roulette && roulette->GetRouleOnce();
}

bool AdsManager::ADPlan_Share_IsShowed() {
    if (auto* share = PopupOf<CaptureScreens>(&PlanManager::_CaptureScreens)) return share->GetCaputreOnce();
    return false;
}

bool AdsManager::ADPlan_CheckShare() {
    DataManager* dm = Data();
    if (!dm || !dm->GameDataCfg) return false;
    const auto& counts = dm->GameDataCfg->Share_ShowCounts;
    return std::find(counts.begin(), counts.end(), DataManager::PlayerStatisData->TodayWinNum) != counts.end();
}

void AdsManager::ADPlan_Roulette_GetAward(int32_t num, Transform*) {
    DataManager* dm = Data();
    if (!dm) return;
    if (std::find(RouletteSkinIds.begin(), RouletteSkinIds.end(), num) != RouletteSkinIds.end())
        dm->UnLockBodySkin(num);
    else
        dm->UpdateGold(num);
}

void AdsManager::ADPlan_Sign_GetAward(int32_t propId, int32_t gold, Transform*) {
    DataManager* dm = Data();
    if (!dm) return;
    if (propId > 0) dm->UnLockBodySkin(propId);
    if (gold > 0) dm->UpdateGold(gold);
}

void AdsManager::ADPlan_Box_GetAward(int32_t gold, Transform*) {
    if (DataManager* dm = Data()) dm->UpdateGold(gold);
}

void AdsManager::ADPlan_Flop_GetAward(int32_t gold, Transform*) {
    if (DataManager* dm = Data()) dm->UpdateGold(gold);
}

void AdsManager::ADPlan_Online_GetAward(int32_t gold, Transform*) {
    if (DataManager* dm = Data()) dm->UpdateGold(gold);
}

void AdsManager::ADPlan_Extend_AdsAction() {
    if (DataManager* dm = Data(); dm && _extendSkinId != -1) dm->UnLockBodySkin(_extendSkinId);
    if (_extendCloseAction) {
        // The action may open the next popup, which may set a new one; run a copy.
        auto action = _extendCloseAction;
        action();
    }
}

void AdsManager::ADPlan_GetShareAward() {
    if (auto* coins = TarnTools::CoinAnimation::Instance()) coins->PlayAnim(nullptr, nullptr, nullptr, 30);
    if (DataManager* dm = Data()) dm->UpdateGold(1000);
    ADPlan_Share_Close();
}

void AdsManager::ADPlan_Share_Close() {
    if (auto* ui = UIManager::Instance())
        if (auto* result = ui->GetUI<ResultPanel>()) result->CloseShareBtn();
}

}  // namespace Wyrmpath
