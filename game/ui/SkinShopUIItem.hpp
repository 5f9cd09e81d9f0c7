#pragma once
#include <cstdint>
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/flow/ConfigRecords.hpp"
#include "toolkit/ui/UIItemBase.hpp"

namespace Wyrmpath {

class ShopPanel;

// One tile of the skin shop: locked look until the skin is owned, then the skin's picture; its
// button (enabled only when owned) wears the skin.
class SkinShopUIItem : public TarnTools::UIItemBase {
public:
    static constexpr float kOwnedIconSize = 170.f;

    Engine::Ref<Engine::Button> CurBtn;
    Engine::Ref<Engine::Image> Icon;
    Engine::Ref<Engine::GameObject> SelectedBg;

    void Init(ShopPanel* shopPanel, const SkinCfg* skinCfg);
    void UpdateState(int32_t selectedSkinId);
    void BtnEvent_Selected();

    const SkinCfg* skinCfg() const { return _skinCfg; }
    bool isUnlock() const { return _isUnlock; }

private:
    Engine::Ref<ShopPanel> _shopPanel;
    // Points into the skin configuration, which lives for the whole run.
    const SkinCfg* _skinCfg = nullptr;
    bool _isUnlock = false;
};

}  // namespace Wyrmpath
