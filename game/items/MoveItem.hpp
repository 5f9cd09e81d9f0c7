#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// Shuttles its object along local x between StartX and EndX, turning at each end. Enabling it
// puts it at StartX, heading for EndX after its first step.
class MoveItem : public Engine::Component {
public:
    float StartX = 0.f;
    float EndX = 0.f;
    float SpeedMove = 3.f;

    // Runs when the component is created: caches the transform.
    void Awake() override { _transform = transform(); }
    void OnEnable() override;
    void Update() override;

    bool movingForward() const { return _moveForward; }

private:
    Engine::Ref<Engine::Transform> _transform;
    bool _moveForward = false;
    Engine::Vector3 _curPos{0.f};
};

}  // namespace Wyrmpath
