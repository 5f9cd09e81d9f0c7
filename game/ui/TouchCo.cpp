#include "game/ui/TouchCo.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"

using namespace Engine;

namespace {
constexpr float kBurstGap = 0.5f;
}

void TouchCo::Awake() {
    mNum = 0;
    _laseTime = static_cast<float>(Time::time());
    if (auto* image = GetComponent<Image>()) image->color = Color(0.f, 0.f, 0.f, 0.f);
    if (auto* button = GetComponent<Button>()) {
        Ref<TouchCo> self(this);
        button->onClick.AddListener([self] {
            if (self) self->TouchDown();
        });
    }
}

void TouchCo::TouchDown() {
    const float now = static_cast<float>(Time::time());
    if (now - _laseTime > kBurstGap)
        mNum = 0;
    else
        ++mNum;
    _laseTime = now;
    if (mNum == 8 && _aboutTemplate && targetCanvas) {
        GameObject* about = Instantiate(_aboutTemplate, targetCanvas->transform(), false);
        about->SetActive(true);
    }
}
