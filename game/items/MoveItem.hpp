#pragma once
#include <cstdint>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// Shuttles its object along local x between StartX and EndX. Enabling it puts it at StartX;
// it moves from the start of play on (GameManager::PlayTime), first one step below StartX,
// where it turns, then between the ends, turning when a step lands within 0.1 of the end it
// heads for. The steps are those of 1/60 s, whatever the frame time, so it turns at its ends
// and stands at the same place at a given time at every frame rate; between two steps it is
// drawn on the way from one to the next.
class MoveItem : public Engine::Component {
public:
    static constexpr double kStepSeconds = 1.0 / 60.0;

    float StartX = 0.f;
    float EndX = 0.f;
    float SpeedMove = 3.f;

    // Runs when the component is created: caches the transform.
    void Awake() override { _transform = transform(); }
    void OnEnable() override;
    // Placed for the physics step at its time, and for the frame at the frame's.
    void FixedUpdate() override { Follow(); }
    void Update() override { Follow(); }

    bool movingForward() const { return _moveForward; }

private:
    void Follow();
    // One step of the rule from x: the new x, and whether it turned.
    float Stepped(float x, bool forward, bool& turned) const;

    Engine::Ref<Engine::Transform> _transform;
    bool _moveForward = false;
    Engine::Vector3 _curPos{0.f};
    float x_ = 0.f;         // where the last whole step left it
    int64_t steps_ = 0;     // whole steps taken since enabled
    double enabledAt_ = 0;  // play time when enabled
};

}  // namespace Wyrmpath
