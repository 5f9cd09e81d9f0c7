#pragma once
// Small authored motions of hazards: the game's code never moves blades, hammers or spikes.
// Each pose is a function of the level's play time (GameManager::PlayTime): the hazards stand
// still while the level loads and waits, start with the snake, and at a given moment of play
// stand at the same place at every frame rate. They are placed for every physics step, at its
// time, and again for the frame that draws them.
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

class PlayTimeAnimator : public Engine::Component {
public:
    // Posed at once, so it stands as it will until play begins.
    void OnEnable() override { Pose(Now()); }
    void FixedUpdate() override { Pose(Now()); }
    void Update() override { Pose(Now()); }

protected:
    virtual void Pose(float t) = 0;

private:
    static float Now();
};

// Turns its object about a local axis at a constant rate, from the orientation it had when
// enabled.
class Spinner : public PlayTimeAnimator {
public:
    Engine::Vector3 axis{0, 0, 1};
    float degreesPerSecond = 360.f;
    void OnEnable() override;

protected:
    void Pose(float t) override;

private:
    Engine::Quaternion rest_{1, 0, 0, 0};
};

// Swings its object about a local axis: Amplitude * sin(2 pi (t / Period + Phase)) degrees
// around the rest orientation it had when enabled.
class Swinger : public PlayTimeAnimator {
public:
    Engine::Vector3 axis{0, 0, 1};
    float amplitude = 60.f;
    float period = 2.f;
    float phase = 0.f;
    void OnEnable() override;

protected:
    void Pose(float t) override;

private:
    Engine::Quaternion rest_{1, 0, 0, 0};
};

// Raises and lowers its object along local y: down for part of the cycle, up for the rest,
// with quick moves between (floor spikes). Play begins with a rise.
class Bobber : public PlayTimeAnimator {
public:
    float low = -0.6f, high = 0.f;
    float period = 1.6f;
    float upShare = 0.5f;  // share of the cycle spent up
    float phase = 0.f;

protected:
    void Pose(float t) override;
};

}  // namespace Wyrmpath::Content
