#pragma once
// Content-side helpers of the level items: the colour of a wall by its operation and the
// marked danger zone of a hazard (read by the autoplay bot).
#include "engine/core/Core.hpp"
#include <utility>
#include <vector>
#include "engine/render/Material.hpp"

namespace Wyrmpath::Content {

// Tints a wall's pane and frame by its operation: green for "+", blue for "×", orange for "-", red for
// "÷", so good and bad choices read at a glance.
class WallLook : public Engine::Component {
public:
    std::shared_ptr<Engine::Material> pane;   // this wall's own materials
    std::shared_ptr<Engine::Material> frame;  // posts and bar
    // Also plays the wall's answer when it acts: it flashes and its pane bursts open, its number
    // flies to the length read-out, and the wall and the snake's head give a squash-and-stretch
    // pulse. Once the head is past, the wall (taken or not) sinks into the deck, so passed walls
    // never fill the bottom of the view. Only the look moves: the wall and its trigger stay put.
    void LateUpdate() override;

    // Seconds of the flash, of the pane's burst and of the sinking.
    static constexpr float kFlash = 0.18f, kBurst = 0.22f, kSink = 0.4f;

private:
    void PlayActed();
    bool acted_ = false;
    float actedAge_ = -1.f, sinkAge_ = -1.f;
    Engine::Vector3 paneScale_{0.f};
    std::vector<std::pair<Engine::Ref<Engine::Transform>, Engine::Vector3>> parts_;  // and where each sat
};

// The part of the track a hazard can reach, in the item root's local x and z (sliders and
// swings included).
class DangerZone : public Engine::Component {
public:
    float minX = -1.f, maxX = 1.f, minZ = -1.f, maxZ = 1.f;
};

}  // namespace Wyrmpath::Content
