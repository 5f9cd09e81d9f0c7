#pragma once
#include <cstdint>
#include <memory>
#include "engine/core/Core.hpp"
#include "engine/render/Texture.hpp"
#include "game/snake/SkinController.hpp"

namespace Wyrmpath {

// Holds the two 3D showcases of snake skins: the one the skin shop shows (it follows the
// selected skin through the skin-change event) and the one advert offers show, through
// AdsRawImg, the picture its camera renders into.
class UIShowController : public Engine::Component {
public:
    static UIShowController* Instance() { return instance_->get(); }

    Engine::Ref<SkinController> SkinShopShow;
    Engine::Ref<SkinController> AdsShow;
    std::shared_ptr<Engine::Texture> AdsRawImg;

    void Awake() override { instance_ = this; }
    void OnDestroy() override {
        if (instance_->get() == this) instance_->reset();
    }

    // Dresses the advert showcase in skin skinId.
    void ShowAdsSkin(int32_t skinId) {
        if (SkinController* show = AdsShow.get()) show->UpdateSkin(skinId);
    }

private:
    static inline Engine::RuntimeLocal<Engine::Ref<UIShowController>> instance_;
};

}  // namespace Wyrmpath
