#pragma once
#include "engine/math/Math.hpp"

namespace Engine {

// A half-line: origin plus a unit direction.
struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Engine
