#include "game/ui/ShopPanel.hpp"
#include "engine/core/Log.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/data/DataManager.hpp"
#include "game/ui/TopPanel.hpp"
#include "game/ui/UIManager.hpp"
#include "toolkit/CommTools.hpp"

namespace Wyrmpath {
using namespace Engine;

void ShopPanel::Start() { Init(); }

void ShopPanel::OnShow() {
    if (UIManager* ui = UIManager::Instance()) {
        if (TopPanel* top = ui->GetUI<TopPanel>()) top->ShowSettingBtn(false);
    }
    Init();
    // The skin may have changed while the shop was closed (a won or bought prize elsewhere).
    if (_isInit) _selectedSkinId = DataManager::PlayerData->SkinId;
    ShowPanel(_openPanelIndex);
}

void ShopPanel::OnHide() {
    if (UIManager* ui = UIManager::Instance()) {
        if (TopPanel* top = ui->GetUI<TopPanel>()) top->ShowSettingBtn(true);
    }
}

void ShopPanel::Init() {
    if (_isInit) return;
    DataManager* dm = DataManager::Instance();
    if (!dm || !dm->SkinCfgData) return;
    _isInit = true;
    _skinShopUiItemDic.clear();
    for (int i = 0; i < static_cast<int>(SkinPanels.size()); ++i) {
        GameObject* page = SkinPanels[size_t(i)].get();
        Transform* list = page ? page->transform()->Find("ListPanel") : nullptr;
        if (!list) continue;
        TarnTools::CommTools::RemoveChild(list, false);
        auto& tiles = _skinShopUiItemDic[i];
        for (const SkinCfg& cfg : dm->SkinCfgData->SkinCfgs) {
            if (cfg.Quality != i) continue;
            GameObject* go = Instantiate(SkinShopUIItem, list, false);
            go->SetName("Skin_" + std::to_string(cfg.ID));
            auto* tile = go->GetComponent<::Wyrmpath::SkinShopUIItem>();
            if (!tile) continue;
            tile->Init(this, &cfg);
            tiles.emplace_back(tile);
        }
    }
    _selectedSkinId = DataManager::PlayerData->SkinId;
}

void ShopPanel::ShowPanel(int index) {
    if (index < 0 || index >= static_cast<int>(SkinPanels.size())) return;
    _openPanelIndex = index;
    if (GameObject* page = SkinPanels[size_t(index)].get()) page->transform()->SetSiblingIndex(10);
    if (index <= 2 && PriceText) PriceText->text = std::to_string(PriceOf(index));
    UpdateList(index);
}

void ShopPanel::UpdateList(int index) {
    auto it = _skinShopUiItemDic.find(index);
    if (it == _skinShopUiItemDic.end()) return;
    for (auto& tile : it->second)
        if (auto* t = tile.get()) t->UpdateState(_selectedSkinId);
}

const std::vector<::Wyrmpath::SkinShopUIItem*> ShopPanel::Tiles(int index) const {
    std::vector<::Wyrmpath::SkinShopUIItem*> out;
    if (auto it = _skinShopUiItemDic.find(index); it != _skinShopUiItemDic.end())
        for (auto& t : it->second)
            if (t) out.push_back(t.get());
    return out;
}

void ShopPanel::SelectSkin(int32_t skinId) {
    _selectedSkinId = skinId;
    if (DataManager* dm = DataManager::Instance()) dm->SelectedBodySkin(skinId);
    UpdateList(_openPanelIndex);
}

void ShopPanel::BtnEvent_ShowPanel(int index) { ShowPanel(index); }
void ShopPanel::BtnEvent_BuySkinByMoney() { BuySkin(false); }
void ShopPanel::BtnEvent_BuySkinByAds() { BuySkin(true); }
void ShopPanel::BtnEvent_Close() { Hide(); }

int32_t ShopPanel::PriceOf(int index) const {
    DataManager* dm = DataManager::Instance();
    if (!dm || !dm->SkinCfgData) return 0;
    switch (index) {
        case 0: return dm->SkinCfgData->Price_Quality1;
        case 1: return dm->SkinCfgData->Price_Quality2;
        case 2: return dm->SkinCfgData->Price_Quality3;
        default: return 0;
    }
}

void ShopPanel::BuySkin(bool isAds) {
    DataManager* dm = DataManager::Instance();
    if (!dm) return;
    const int32_t price = PriceOf(_openPanelIndex);
    if (!isAds && DataManager::PlayerData->Gold < price) {
        if (AdsManager* ads = AdsManager::Instance()) ads->SetCoinNo();
        return;
    }
    const int32_t id = dm->GetNoHaveSkinIdByQuality(_openPanelIndex);
    Log::Message("新皮肤ID：" + std::to_string(id));
    if (id == -1) return;
    if (!isAds) {
        dm->UpdateGold(-price);
        UnlockSkin(id);
        return;
    }
    PeloraAdsManager::ShowVideo(
        [self = Ref<ShopPanel>(this), id] {
            if (ShopPanel* p = self.get()) p->UnlockSkin(id);
        },
        nullptr);
}

void ShopPanel::UnlockSkin(int32_t skinId) {
    if (DataManager* dm = DataManager::Instance()) dm->UnLockBodySkin(skinId);
    _selectedSkinId = skinId;
    ShowPanel(_openPanelIndex);
}

}  // namespace Wyrmpath
