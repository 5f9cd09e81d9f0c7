#include "engine/mesh/CurveDeformation.hpp"
#include <cmath>

namespace Engine {

CurveFrame CurveDeformation::FrameAt(float d) const {
    if (frames.empty()) return {};
    const int k = int(frames.size()) - 1;
    const float u = length > 0.f && k > 0 ? d * (float(k) / length) : 0.f;
    if (u > 0.f && u < float(k)) {
        const int j = int(u);
        const float t = u - float(j);
        const CurveFrame& a = frames[size_t(j)];
        const CurveFrame& b = frames[size_t(j) + 1];
        return {a.location + (b.location - a.location) * t, a.right + (b.right - a.right) * t, a.up + (b.up - a.up) * t,
                a.forward + (b.forward - a.forward) * t};
    }
    // Before the start (or a curve of no length) and past the end: carry on straight.
    CurveFrame f = u >= float(k) && k > 0 ? frames.back() : frames.front();
    f.location += f.forward * (u >= float(k) && k > 0 ? d - length : d);
    return f;
}

CurveFrame BezierFrame(const std::array<Vector3, 4>& controls, const std::array<Vector3, 2>& ups, float t) {
    const auto& [p0, p1, p2, p3] = controls;
    const float u = 1.f - t;
    CurveFrame f;
    f.location = u * u * u * p0 + 3.f * u * u * t * p1 + 3.f * u * t * t * p2 + t * t * t * p3;
    Vector3 d = 3.f * u * u * (p1 - p0) + 6.f * u * t * (p2 - p1) + 3.f * t * t * (p3 - p2);
    if (glm::dot(d, d) < 1e-12f) d = p3 - p0;  // handles on their nodes
    f.forward = glm::dot(d, d) < 1e-12f ? Vector3(0.f, 0.f, 1.f) : glm::normalize(d);
    Vector3 up = ups[0] + (ups[1] - ups[0]) * t;
    Vector3 r = glm::cross(up, f.forward);
    if (glm::dot(r, r) < 1e-12f)
        r = glm::cross(std::fabs(f.forward.y) < 0.99f ? Vector3(0.f, 1.f, 0.f) : Vector3(0.f, 0.f, 1.f), f.forward);
    f.right = glm::normalize(r);
    f.up = glm::cross(f.forward, f.right);
    return f;
}

}  // namespace Engine
