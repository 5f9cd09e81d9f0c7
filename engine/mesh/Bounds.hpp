#pragma once
#include "engine/math/Math.hpp"

namespace Engine {

// An axis-aligned box.
struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f};  // half size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.f; }
    void Encapsulate(const Vector3& p);
    static Bounds FromMinMax(const Vector3& mn, const Vector3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
    bool Contains(const Vector3& p) const;
};

}  // namespace Engine
