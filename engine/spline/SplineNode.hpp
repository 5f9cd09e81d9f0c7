#pragma once
#include "engine/math/Math.hpp"
#include <vector>
#include "engine/core/Event.hpp"

namespace Engine {

class CubicBezierCurve;

// A control node of a spline, in the spline object's local space. `direction` is the point the
// curve leaves the node towards (its outgoing handle); the incoming handle is its mirror through
// the position. Every setter raises Changed, even when the value is the same, except the quiet
// ones and SetDirectionIfChanged.
class SplineNode {
public:
    SplineNode() = default;
    SplineNode(const Vector3& position, const Vector3& direction, const Vector3& up = Vec3::up)
        : position_(position), direction_(direction), up_(up) {}
    SplineNode(const SplineNode&) = delete;
    SplineNode& operator=(const SplineNode&) = delete;

    const Vector3& position() const { return position_; }
    const Vector3& direction() const { return direction_; }
    const Vector3& up() const { return up_; }
    void SetPosition(const Vector3& p) {
        position_ = p;
        Raise();
    }
    // Move or turn the node without telling anyone: its curves keep their measured length and
    // benders keep their mesh until the node's next event.
    void SetPositionQuiet(const Vector3& p) {
        position_ = p;
        quiet_ = true;
    }
    void SetUpQuiet(const Vector3& u) {
        up_ = u;
        quiet_ = true;
    }
    void SetDirection(const Vector3& d) {
        direction_ = d;
        Raise();
    }
    void SetUp(const Vector3& u) {
        up_ = u;
        Raise();
    }
    // Raises Changed only when the direction differs or the node changed quietly since its
    // last event: a pass that sets every node then tells the curves of what changed, once.
    void SetDirectionIfChanged(const Vector3& d) {
        if (d == direction_ && !quiet_) return;
        SetDirection(d);
    }
    // Raises Changed if the node changed quietly since its last event.
    void Flush() {
        if (quiet_) Raise();
    }

    // Raised after the node's curves have been told.
    Event<> Changed;

    // The curves that start or end at this node are told of every change directly, before
    // Changed's listeners (one call, no event); a curve adds itself and leaves when it lets go.
    void Watch(CubicBezierCurve* curve);
    void Unwatch(CubicBezierCurve* curve);

private:
    void Raise();
    CubicBezierCurve* watchers_[2] = {nullptr, nullptr};
    std::vector<CubicBezierCurve*> moreWatchers_;  // a node shared by more than two curves
    bool quiet_ = false;
    Vector3 position_{0.f};
    Vector3 direction_{0.f};
    Vector3 up_ = Vec3::up;
};

}  // namespace Engine
