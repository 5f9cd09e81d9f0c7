#pragma once
#include <memory>
#include "engine/core/Core.hpp"
#include "engine/render/Texture.hpp"

namespace Wyrmpath {

// Holds the two 3D showcases of snake skins: the one the skin shop shows and the one advert
// offers show (through AdsRawImg, the picture its camera renders into).
class UIShowController : public Engine::Component {
public:
    static UIShowController* Instance() { return instance_.get(); }

    // The showcase models; their skin controllers arrive with the skins.
    Engine::Ref<Engine::GameObject> SkinShopShow;
    Engine::Ref<Engine::GameObject> AdsShow;
    std::shared_ptr<Engine::Texture> AdsRawImg;

    void Awake() override { instance_ = this; }
    void OnDestroy() override {
        if (instance_.get() == this) instance_.reset();
    }

private:
    static inline Engine::Ref<UIShowController> instance_;
};

}  // namespace Wyrmpath
