#include "engine/mesh/CurveDeformation.hpp"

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
        return {a.location + (b.location - a.location) * t, a.right + (b.right - a.right) * t,
                a.up + (b.up - a.up) * t, a.forward + (b.forward - a.forward) * t};
    }
    // Before the start (or a curve of no length) and past the end: carry on straight.
    CurveFrame f = u >= float(k) && k > 0 ? frames.back() : frames.front();
    f.location += f.forward * (u >= float(k) && k > 0 ? d - length : d);
    return f;
}

}  // namespace Engine
