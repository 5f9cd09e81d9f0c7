#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include "engine/core/Core.hpp"
#include "engine/ui/Ui.hpp"

namespace Wyrmpath::Content {

// What the player sees of the steering stick: a small, faint ring and knob where the finger went
// down, moved off the snake's head whenever it would cover it, fading in while a finger holds the
// stick in a run and out when it lifts or the run ends. The stick's own ring and handle stay as
// the reference its deflection is measured against, undrawn.
class StickLook : public Engine::Component {
public:
    Engine::Ref<Engine::FloatingJoystick> stick;
    Engine::Ref<Engine::RectTransform> ring, knob;
    float alpha = 0.f;  // of the whole look, 0..1
    void LateUpdate() override;

    // ring and knob diameters in canvas units, and their opacities at full show.
    static constexpr float kRing = 130.f, kKnob = 56.f, kRingAlpha = 0.32f, kKnobAlpha = 0.5f;
    // Kept this far (window pixels, beyond the ring's radius) from the head's point on screen.
    static constexpr float kClear = 36.f;
};

// A number from the level flies from a world point to the length read-out: it pops where it is,
// then shrinks away along a curve into the read-out, which answers as it lands.
void FlyToLength(const std::string& text, const Engine::Vector3& from, const Engine::Color& colour);

class FlyingLabel : public Engine::Component {
public:
    Engine::Vector2 from{0.f}, to{0.f};  // window pixels
    static constexpr float kPop = 0.14f, kFlight = 0.42f;
    void Update() override;

private:
    float age_ = 0.f;
};

// Puts the look on a stick made by FloatingJoystick::Create.
StickLook* DressStick(Engine::FloatingJoystick& stick);

// The read-outs of a run: the level's number and progress in the top strip between the coins and
// the settings button, the length at the left edge under the coins, clear of the far field where
// walls come into view.
struct HudPieces {
    Engine::RectTransform* levelBar = nullptr;
    Engine::Text* levelText = nullptr;
    Engine::Image* progress = nullptr;
    Engine::Image* lengthPill = nullptr;
    Engine::Text* lengthText = nullptr;
};
HudPieces BuildHudPieces(Engine::Transform* parent);

// What the player sees of the run's read-outs. The panel's own read-outs (its in-play group, the
// level text and progress bar it sets) are kept as the game sets them but drawn by this copy,
// which slides and fades in and out with the in-play group instead of popping, holds its last
// progress while it goes, and counts the length up or down with a pop and a flash of colour.
class PlayHud : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> Playing;    // the panel's in-play group
    Engine::Ref<Engine::Text> levelSource;      // the panel's level text
    Engine::Ref<Engine::Image> progressSource;  // the panel's progress bar
    Engine::Ref<Engine::RectTransform> strip;   // holds the pieces; shown while they show
    HudPieces shown;
    void LateUpdate() override;

    // The next change of length waits this long before the read-out answers (a number on its way).
    void HoldFor(float seconds) { hold_ = std::max(hold_, seconds); }
    float alpha() const { return alpha_; }
    int shownLength() const { return static_cast<int>(std::lround(length_)); }

private:
    float alpha_ = 0.f, fill_ = 0.f, length_ = 0.f, pop_ = 0.f, flash_ = 0.f, hold_ = 0.f;
    int target_ = -1;
    bool wasShown_ = false;
    Engine::Color flashColor_ = Engine::Color::White();
};

}  // namespace Wyrmpath::Content
