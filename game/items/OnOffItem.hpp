#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// A clamp gate: closed across the track until the snake's head reaches its trigger, then its
// two halves swing open and the blocking collider is switched off.
class OnOffItem : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> Clamp1, Clamp2;
    Engine::Vector3 InitEuler1{0.f}, EndEuler1{0.f};
    Engine::Vector3 InitEuler2{0.f}, EndEuler2{0.f};
    Engine::Ref<Engine::Collider> ClampCollider;

    void OnEnable() override;
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Wyrmpath
