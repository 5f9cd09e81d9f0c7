#include "game/ui/MainPanel.hpp"
#include <charconv>
#include <string>
#include "game/ads/AdsManager.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/ui/ShopPanel.hpp"
#include "game/ui/TopPanel.hpp"
#include "game/ui/UIManager.hpp"

namespace Wyrmpath {
using namespace Engine;

void MainPanel::OnEnable() { PeloraAdsManager::ShowBanner(0); }

void MainPanel::Start() {
    UIPanel::Start();
    if (auto* ads = AdsManager::Instance()) ads->ADPlan_Online();
}

void MainPanel::OnShow() {
    UIPanel::OnShow();
    if (auto* ui = UIManager::Instance()) ui->OpenUI<TopPanel>();

    const int level = DataManager::PlayerData->Level;
    const int inGroup = level % 5;
    const int first = level - inGroup + 1;
    if (LevelProgressImg) LevelProgressImg->fillAmount = inGroup * 0.2f;
    for (size_t i = 0; i < LevelNodeImages.size(); ++i) {
        Image* node = LevelNodeImages[i].get();
        if (!node) continue;
        const int number = first + static_cast<int>(i);
        if (auto* label = node->GetComponentInChildren<Text>(true)) label->text = std::to_string(number);
        node->sprite = number > level ? NoPassLevelSprite : PassLevelSprite;
    }
    if (AddNodeText) AddNodeText->text = std::to_string(AddNodeOffer(level));

    if (IsShowAdPlanInfo) {
        IsShowAdPlanInfo = false;
        if (auto* ads = AdsManager::Instance()) ads->ADPlan_BackMainPanel();
    }
}

void MainPanel::BtnEvent_OpenShopPanel() {
    if (UIManager* ui = UIManager::Instance()) ui->OpenUI<ShopPanel>();
}

void MainPanel::BtnEvent_AdsAddNode() {
    Ref<MainPanel> self(this);
    PeloraAdsManager::ShowVideo(
        [self] {
            if (self) self->OnAddNodeVideoRewarded();
        },
        nullptr);
}

void MainPanel::OnAddNodeVideoRewarded() {
    if (!AddNodeText) return;
    const std::string& s = AddNodeText->text;
    int num = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), num);
    if (ec != std::errc() || end != s.data() + s.size()) return;
    if (auto* lm = LevelManager::Instance()) lm->AddPlayerNode(num);
}

void MainPanel::BtnEvent_Roulette() {
    if (auto* ads = AdsManager::Instance()) ads->ADPlan_Roulette(nullptr);
}

void MainPanel::BtnEvent_Sign() {
    if (auto* ads = AdsManager::Instance()) ads->ADPlan_Sign(nullptr);
}

}  // namespace Wyrmpath
