#include "game/ui/SkinShopUIItem.hpp"
#include "game/data/DataManager.hpp"
#include "game/ui/ShopPanel.hpp"

namespace Wyrmpath {
using namespace Engine;

void SkinShopUIItem::Init(ShopPanel* shopPanel, const SkinCfg* skinCfg) {
    _shopPanel = shopPanel;
    _skinCfg = skinCfg;
}

void SkinShopUIItem::UpdateState(int32_t selectedSkinId) {
    if (!_skinCfg) return;
    if (!_isUnlock && DataManager::IsUnlockSkinById(_skinCfg->ID)) {
        _isUnlock = true;
        if (Image* icon = Icon.get()) {
            icon->sprite = Resources::Load<Sprite>(_skinCfg->SpriteItem);
            icon->color = Color::White();
            icon->rectTransform()->SetSizeDelta({kOwnedIconSize, kOwnedIconSize});
        }
    }
    if (Button* b = CurBtn.get()) b->interactable = _isUnlock;
    if (GameObject* bg = SelectedBg.get()) bg->SetActive(selectedSkinId == _skinCfg->ID);
}

void SkinShopUIItem::BtnEvent_Selected() {
    if (ShopPanel* shop = _shopPanel.get(); shop && _skinCfg) shop->SelectSkin(_skinCfg->ID);
}

}  // namespace Wyrmpath
