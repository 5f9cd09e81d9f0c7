#pragma once
#include <cstdint>
#include "engine/core/Core.hpp"
#include "engine/ui/Canvas.hpp"

// An invisible tap area: nine quick taps (each within 0.5 s of the one before) open the about box.
class TouchCo : public Engine::Component {
public:
    int32_t mNum = 0;
    float _laseTime = 0.f;
    Engine::Prefab _aboutTemplate;
    Engine::Ref<Engine::Canvas> targetCanvas;

    void Awake() override;
    void TouchDown();
};
