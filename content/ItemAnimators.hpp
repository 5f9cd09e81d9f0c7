#pragma once
// Small authored motions of hazards: the game's code never moves blades, hammers or spikes.
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

// Turns its object about a local axis at a constant rate.
class Spinner : public Engine::Component {
public:
    Engine::Vector3 Axis{0, 0, 1};
    float DegreesPerSecond = 360.f;
    void Update() override;
};

// Swings its object about a local axis: Amplitude * sin(2 pi (t / Period + Phase)) degrees
// around the rest orientation it had when enabled.
class Swinger : public Engine::Component {
public:
    Engine::Vector3 Axis{0, 0, 1};
    float Amplitude = 60.f;
    float Period = 2.f;
    float Phase = 0.f;
    void OnEnable() override;
    void Update() override;
private:
    Engine::Quaternion rest_{1, 0, 0, 0};
    float t_ = 0.f;
};

// Raises and lowers its object along local y: down for part of the cycle, up for the rest,
// with quick moves between (floor spikes).
class Bobber : public Engine::Component {
public:
    float Low = -0.6f, High = 0.f;
    float Period = 1.6f;
    float UpShare = 0.5f;  // share of the cycle spent up
    float Phase = 0.f;
    void Update() override;
private:
    float t_ = 0.f;
};

}  // namespace Wyrmpath::Content
