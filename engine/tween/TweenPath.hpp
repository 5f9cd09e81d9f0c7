#pragma once
#include <vector>
#include "engine/math/Math.hpp"
#include "engine/tween/Tween.hpp"

namespace Engine {

// A path through points as a polyline of `resolution` pieces per section, walked by arc length
// (so a linear ease gives constant speed).
class TweenPath {
public:
    void Build(const std::vector<Vector3>& points, PathType type, int resolution);
    // Point at a fraction 0..1 of the path's length (clamped).
    Vector3 PointAt(float fraction) const;
    float length() const { return length_; }
    const std::vector<Vector3>& samples() const { return samples_; }

    // Uniform Catmull-Rom between p1 and p2 at t in 0..1.
    static Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t);

private:
    std::vector<Vector3> samples_;
    std::vector<float> cumulative_;  // distance from the start to each sample
    float length_ = 0.f;
};

}  // namespace Engine
