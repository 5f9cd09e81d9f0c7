#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/SkinShopUIItem.hpp"
#include "toolkit/ui/UIPanel.hpp"

namespace Wyrmpath {

// The skin shop: one tab page per quality, each listing that quality's skins as tiles, and one
// price per quality. Buying (coins or a video) unlocks and selects a random unowned skin of the
// open tab; owned tiles can be tapped to wear them. Reopens on the tab last shown.
class ShopPanel : public TarnTools::UIPanel {
public:
    static constexpr const char* ResourcePath = "Wyrmpath/UI/ShopPanel";

    // Tab pages in tab order; page i lists skins of Quality i under its child "ListPanel".
    std::vector<Engine::Ref<Engine::GameObject>> SkinPanels;
    Engine::Ref<Engine::Text> PriceText;
    Engine::Prefab SkinShopUIItem;

    void Start() override;

    void UpdateList(int index);
    void SelectSkin(int32_t skinId);
    void BtnEvent_ShowPanel(int index);
    void BtnEvent_BuySkinByMoney();
    void BtnEvent_BuySkinByAds();
    // Closes the shop (the close button).
    void BtnEvent_Close();

    // The coin price of tab index (0 beyond the third tab).
    int32_t PriceOf(int index) const;

    int openPanelIndex() const { return _openPanelIndex; }
    int32_t selectedSkinId() const { return _selectedSkinId; }
    const std::vector<::Wyrmpath::SkinShopUIItem*> Tiles(int index) const;

protected:
    void OnShow() override;
    void OnHide() override;

private:
    void Init();
    void ShowPanel(int index);
    void BuySkin(bool isAds);
    void UnlockSkin(int32_t skinId);

    bool _isInit = false;
    int _openPanelIndex = 0;
    int32_t _selectedSkinId = 0;
    std::map<int, std::vector<Engine::Ref<::Wyrmpath::SkinShopUIItem>>> _skinShopUiItemDic;
};

}  // namespace Wyrmpath
