#include "game/ui/AboutCo.hpp"
#include "engine/ui/Button.hpp"
#include "game/ads/PeloraAdsManager.hpp"

using namespace Engine;

void AboutCo::Start() {
    Invoke([this] { OnInit(); }, 1.f);
    if (_verText)
        if (auto* bridge = Wyrmpath::PeloraAdsManager::Instance()) _verText->text = bridge->sdkVer;
}

void AboutCo::OnInit() {
    if (auto* button = GetComponent<Button>()) {
        Ref<AboutCo> self(this);
        button->onClick.AddListener([self] {
            if (self) self->onClickBtn();
        });
    }
}

void AboutCo::onClickBtn() { Destroy(gameObject()); }
