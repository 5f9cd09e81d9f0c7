#pragma once
#include <array>
#include <memory>
#include "engine/math/Math.hpp"
#include "engine/core/Event.hpp"
#include "engine/spline/SplineNode.hpp"

namespace Engine {

class CubicBezierCurve;

// A point on a curve with its frame: forward along the tangent, up blended between the nodes.
struct CurveSample {
    Vector3 location{0.f};
    Vector3 tangent = Vec3::forward;       // unit
    Vector3 up = Vec3::up;                 // unit, as blended (not forced orthogonal to the tangent)
    Quaternion rotation = Quat::identity;  // LookRotation(tangent, up)
    float distanceInCurve = 0.f;
    float timeInCurve = 0.f;
};

// The cubic Bezier curve between two neighbouring nodes: n1.position, n1.direction, the mirror of
// n2.direction through n2.position, n2.position. Its length and distance table are measured
// again after either node raises Changed with a new position, direction or up, on first use; the
// curve then raises its own Changed (a node event that leaves the curve as it was raises none).
class CubicBezierCurve {
public:
    static constexpr int kStepCount = 30;  // straight pieces of the distance table

    CubicBezierCurve(std::shared_ptr<SplineNode> n1, std::shared_ptr<SplineNode> n2);
    ~CubicBezierCurve();
    CubicBezierCurve(const CubicBezierCurve&) = delete;
    CubicBezierCurve& operator=(const CubicBezierCurve&) = delete;

    const std::shared_ptr<SplineNode>& n1() const { return n1_; }
    const std::shared_ptr<SplineNode>& n2() const { return n2_; }
    void ConnectStart(std::shared_ptr<SplineNode> n);
    void ConnectEnd(std::shared_ptr<SplineNode> n);

    // t in 0..1 (clamped).
    Vector3 GetLocation(float t) const;
    Vector3 GetTangent(float t) const;  // unit
    Vector3 GetUp(float t) const;
    CurveSample GetSample(float t) const;
    // d in 0..Length() (clamped).
    CurveSample GetSampleAtDistance(float d) const;
    // The same sample without the cache: for a reader that asks each distance once per change.
    CurveSample SampleAtDistanceOnce(float d) const;
    float Length() const;
    // p0 = n1's position, p1 = n1's direction, p2 = n2's direction mirrored through n2, p3 = n2's position.
    std::array<Vector3, 4> controlPoints() const { return ControlPoints(); }
    // Times the curve was measured (for tests and stats).
    int measureCount() const { return measureCount_; }

    Event<> Changed;

    // Called by an end node whenever it changes (SplineNode::Watch).
    void OnNodeChanged();

private:
    void Measure() const;
    std::array<Vector3, 4> ControlPoints() const;
    std::shared_ptr<SplineNode> n1_, n2_;
    mutable bool dirty_ = true;
    mutable float length_ = 0.f;
    mutable std::array<float, kStepCount + 1> distances_{};
    mutable int measureCount_ = 0;
    // The shape last announced through Changed.
    bool announced_ = false;
    std::array<Vector3, 4> announcedPoints_{};
    std::array<Vector3, 2> announcedUps_{};
    // Samples by distance, valid for the measure and the points they were taken with.
    static constexpr int kCacheSize = 8;
    struct CachedSample {
        float distance = 0.f;
        CurveSample sample;
    };
    mutable std::array<CachedSample, kCacheSize> cache_{};
    mutable int cacheCount_ = 0, cacheNext_ = 0;
    mutable std::array<Vector3, 4> cachePoints_{};
    mutable std::array<Vector3, 2> cacheUps_{};
};

}  // namespace Engine
