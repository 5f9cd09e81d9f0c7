#pragma once
#include "engine/camera/CameraRig.hpp"
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

// The main camera's field of view, degrees (the dive narrows it), and how far its lens looks
// above where the rig aims, so the target sits low in a portrait picture with the way ahead above.
inline constexpr float kLensFieldOfView = 55.f;
inline constexpr float kLensTilt = 14.f;

// Critically damped motion toward a goal. Each step is exact for a goal that holds still over
// it, so the path is the same at any frame rate; the speed is capped.
struct Spring3 {
    Engine::Vector3 value{0.f}, velocity{0.f};
    void Reset(const Engine::Vector3& v, const Engine::Vector3& vel = Engine::Vector3(0.f)) {
        value = v;
        velocity = vel;
    }
    // smoothTime: about the seconds it takes to close most of a gap; below 0 per axis: snaps.
    void Step(const Engine::Vector3& goal, const Engine::Vector3& smoothTime, float dt, float maxSpeed);
};

// The rig of the four authored cameras. Every view works out where it wants to be from what is
// drawn (the head between its fixed steps), springs there, and hands over without a jump: a view
// that becomes active takes the picture over where it is, moving as it was.
class ShowRig : public Engine::CameraExtension {
public:
    void PostPipeline(Engine::VirtualCamera& camera, Engine::Vector3& position, Engine::Quaternion& rotation,
                      float dt) override;

protected:
    // The goal of this frame: where the camera wants to be and the point it aims at.
    virtual void Goal(Engine::VirtualCamera& camera, float age, Engine::Vector3& position, Engine::Vector3& aim) = 0;
    // The spring of the view and of its aim; their top speed (units a second).
    Engine::Vector3 smooth_{0.6f}, aimSmooth_{0.4f};
    float maxSpeed_ = 8.f, aimMaxSpeed_ = 14.f;
    // Degrees the view is turned down from looking straight at the aim point.
    float pitch_ = 0.f;
    // A show camera never backs away along the track.
    bool forwardOnly_ = true;
    // Off: a view that becomes active starts where it wants to be (a new level).
    bool takeOver_ = true;
    // Keeps the view out of where it must not be: the goal before each step, given where the
    // view is, and the view itself after it.
    virtual void ConfineGoal(const Spring3&, Engine::Vector3&) {}
    virtual void Confine(Spring3&) {}
    // The field of view this view wants, given where it is.
    virtual float FieldOfView(const Engine::Vector3&) { return kLensFieldOfView; }
    // The top of the deck where it ends at a shaft, if the finish has one.
    static bool DeckEdge(Engine::Vector3& edge);

private:
    Spring3 position_, aim_, fov_;
    float age_ = 0.f;
    int64_t drawnFrame_ = -1;  // the frame this view last placed the camera
};

// Play: high behind the snake. The head is followed tight along the track and springily across
// and up; a target that shifts on the head (the body grew or shrank) eases over instead of
// pulling the view back. A shake turns the view (the brain's setting).
class PlayView final : public ShowRig {
public:
    PlayView() {
        takeOver_ = false;
        // Along the track a short lag (a quarter of a second's run), so a rush over a tower's
        // top is smoothed out; across and up springier.
        smooth_ = {0.3f, 0.45f, 0.25f};
        aimSmooth_ = {0.15f, 0.3f, 0.2f};
        maxSpeed_ = 9.f;
        aimMaxSpeed_ = 0.f;
    }

protected:
    void Goal(Engine::VirtualCamera& camera, float age, Engine::Vector3& position, Engine::Vector3& aim) override;

public:
    void PostPipeline(Engine::VirtualCamera& camera, Engine::Vector3& position, Engine::Quaternion& rotation,
                      float dt) override;

private:
    Spring3 offset_;
    bool hasOffset_ = false;
};

// End show at the shaft: from high behind the snake at the edge round to its right and closer,
// drifting, while the snake waits.
class EdgeView final : public ShowRig {
protected:
    void Goal(Engine::VirtualCamera& camera, float age, Engine::Vector3& position, Engine::Vector3& aim) override;
};

// The drop: forward over the deck's edge, high, then down into the shaft where it reaches out past
// the track, beside the diving head and the pads' numbers; never under the deck on its side of
// the shaft.
class DiveView final : public ShowRig {
public:
    DiveView() {
        smooth_ = {0.45f, 0.35f, 0.35f};
        // The aim keeps up with a fast dive (the head sinks at up to four times its running
        // speed), and the lens's upward tilt is undone: the narrowing view stays centred on it.
        aimSmooth_ = {0.4f, -1.f, 0.4f};
        pitch_ = kLensTilt;
        maxSpeed_ = 9.f;
    }

protected:
    void Goal(Engine::VirtualCamera& camera, float age, Engine::Vector3& position, Engine::Vector3& aim) override;
    void ConfineGoal(const Spring3& s, Engine::Vector3& goal) override;
    void Confine(Spring3& s) override;
    // Narrows as a fast dive draws away from the view, so the head keeps its size on screen.
    float FieldOfView(const Engine::Vector3& position) override;

private:
    Engine::Vector3 head_{0.f};
};

// The finish tower: rises to the side over the gate framing the tower and the snake, closing in
// slowly through the climb and the break.
class TowerView final : public ShowRig {
protected:
    void Goal(Engine::VirtualCamera& camera, float age, Engine::Vector3& position, Engine::Vector3& aim) override;
};

}  // namespace Wyrmpath::Content
