#pragma once
// Content-side helpers of the level items: the colour of a wall by its operation and the
// marked danger zone of a hazard (read by the autoplay bot).
#include "engine/core/Core.hpp"
#include "engine/render/Material.hpp"

namespace Wyrmpath::Content {

// Tints a wall's pane and frame by its operation: green for "+", blue for "×", orange for "-", red for
// "÷", so good and bad choices read at a glance.
class WallLook : public Engine::Component {
public:
    std::shared_ptr<Engine::Material> Pane;   // this wall's own materials
    std::shared_ptr<Engine::Material> Frame;  // posts and bar
    // Also plays the wall's answer when it acts: its number pops up and away, and the wall and
    // the snake's head give a squash-and-stretch pulse.
    void LateUpdate() override;

private:
    void PlayActed(const Engine::Color& colour);
    bool acted_ = false;
};

// The part of the track a hazard can reach, in the item root's local x and z (sliders and
// swings included).
class DangerZone : public Engine::Component {
public:
    float MinX = -1.f, MaxX = 1.f, MinZ = -1.f, MaxZ = 1.f;
};

}  // namespace Wyrmpath::Content
