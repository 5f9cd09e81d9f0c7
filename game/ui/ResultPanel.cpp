#include "game/ui/ResultPanel.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/snake/PlayerController.hpp"
#include "toolkit/ui/CoinAnimation.hpp"

namespace Wyrmpath {
using namespace Engine;

namespace {
void Play(EnumAudioType type) {
    if (AudioManager* am = AudioManager::Instance()) am->PlayAudio(type);
}
}  // namespace

void ResultPanel::OnShow() {
    isPaying_ = false;
    if (GameManager::GameState == EnumGameState::Win) {
        if (WinPanelGO) WinPanelGO->SetActive(true);
        if (FailPanelGO) FailPanelGO->SetActive(false);
        Play(EnumAudioType::Win);
        LevelManager* lm = LevelManager::Instance();
        PlayerController* pc = lm ? lm->PlayerController.get() : nullptr;
        _getMoney = pc ? pc->GetLength() : 0;
        if (NormalMoneyText) NormalMoneyText->text = std::to_string(_getMoney);
        if (AdsMoneyText) AdsMoneyText->text = std::to_string(static_cast<int64_t>(_getMoney) * 3);
        if (ShareBtnGO) ShareBtnGO->SetActive(true);
    } else {
        if (WinPanelGO) WinPanelGO->SetActive(false);
        if (FailPanelGO) FailPanelGO->SetActive(true);
        Play(EnumAudioType::Fail);
    }
    PeloraAdsManager::CloseBanner(0);
    PeloraAdsManager::ShowChaPing();
}

void ResultPanel::BtnEvent_NextLevel() {
    auto pay = [self = Ref<ResultPanel>(this)] {
        if (ResultPanel* p = self.get()) p->GetMoney();
    };
    // The single call site of the next-level reward plan; it pays once the plan's activity closes.
    if (auto* ads = AdsManager::Instance())
        ads->ADPlan_ClickNextLevelBtn(pay);
    else
        pay();
}

void ResultPanel::BtnEvent_AdsNextLevel() {
    PeloraAdsManager::ShowVideo(
        [self = Ref<ResultPanel>(this)] {
            ResultPanel* p = self.get();
            if (!p || p->isPaying_) return;
            p->_getMoney = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(p->_getMoney) * 3, INT32_MAX));
            p->GetMoney();
        },
        nullptr);
}

void ResultPanel::BtnEvent_Share() {
    if (auto* ads = AdsManager::Instance())
        ads->ADPlan_BtnShare();
    else
        CloseShareBtn();
}

void ResultPanel::CloseShareBtn() {
    if (ShareBtnGO) ShareBtnGO->SetActive(false);
}

void ResultPanel::BtnEvent_Resurgence() {
    PeloraAdsManager::ShowVideo(
        [self = Ref<ResultPanel>(this)] {
            if (ResultPanel* p = self.get()) p->Resurgence();
        },
        nullptr);
}

void ResultPanel::Resurgence() {
    // The video answer may come after the panel already closed (back to the main panel).
    if (!IsOpened() || GameManager::GameState != EnumGameState::Fail) return;
    Hide();
    GameManager::Instance()->Resurgence();
}

void ResultPanel::BtnEvent_BackMain() {
    GameManager::Instance()->ChangeGameProcedure(EnumGameState::InitLevel);
    Hide();
}

void ResultPanel::GetMoney() {
    if (isPaying_ || !IsOpened()) return;
    isPaying_ = true;
    StartCoroutine(IEGetMoney());
}

IEnumerator ResultPanel::IEGetMoney() {
    if (auto* coins = TarnTools::CoinAnimation::Instance()) coins->PlayAnim(nullptr, nullptr, nullptr, 30);
    Play(EnumAudioType::Button);
    co_await WaitForSeconds(0.5f);
    if (DataManager* dm = DataManager::Instance()) dm->UpdateGold(_getMoney);
    co_await WaitForSeconds(0.5f);
    GoNextLevel();
}

void ResultPanel::GoNextLevel() {
    if (DataManager* dm = DataManager::Instance()) dm->NextLevel();
    GameManager::Instance()->ChangeGameProcedure(EnumGameState::InitLevel);
    Hide();
}

}  // namespace Wyrmpath
