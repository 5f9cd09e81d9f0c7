#include "game/ui/TopPanel.hpp"
#include <string>
#include "game/data/DataManager.hpp"
#include "game/ui/SettingPanel.hpp"
#include "game/ui/UIManager.hpp"

namespace Wyrmpath {
using namespace Engine;

void TopPanel::Start() {
    UIPanel::Start();
    RefreshMoney();
}

void TopPanel::Update() { RefreshMoney(); }

void TopPanel::RefreshMoney() {
    if (!MoneyText) return;
    if (auto* dm = DataManager::Instance()) MoneyText->text = std::to_string(dm->GetPlayerGold());
}

void TopPanel::ShowSettingBtn(bool isShow) {
    if (SettingBtnGO) SettingBtnGO->SetActive(isShow);
}

void TopPanel::BtnEvent_OpenSetting() {
    if (auto* ui = UIManager::Instance()) ui->OpenUI<SettingPanel>();
}

}  // namespace Wyrmpath
