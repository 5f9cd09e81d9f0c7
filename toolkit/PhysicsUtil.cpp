#include "toolkit/PhysicsUtil.hpp"
#include "engine/physics/Physics.hpp"

namespace TarnTools {
using namespace Engine;

namespace {
float SafeSqrt(float v) { return v > 0.f ? std::sqrt(v) : 0.f; }
}  // namespace

Vector3 PhysicsUtil::FindInitialVelocity(const Vector3& startPosition, const Vector3& finalPosition,
                                         float maxHeightOffset, float rangeOffset) {
    const float g = Physics::gravity().y;
    Vector3 d(finalPosition.x - startPosition.x, 0.f, finalPosition.z - startPosition.z);
    const float range = glm::length(d);
    const Vector3 dir = Normalized(d);
    const float h = std::max(finalPosition.y + maxHeightOffset, startPosition.y);
    const float vy = SafeSqrt((h - startPosition.y) * (-2.f * g));
    // Without gravity (g = 0) the times have no meaning; keep them 0 rather than divide by zero.
    const float t1 = g != 0.f ? SafeSqrt((h - startPosition.y) * -2.f / g) : 0.f;
    const float t2 = g != 0.f ? SafeSqrt((h - finalPosition.y) * -2.f / g) : 0.f;
    const float t = t1 + t2;
    const float s = t > 0.f ? (range + rangeOffset) / t : 0.f;
    return {dir.x * s, vy, dir.z * s};
}

}  // namespace TarnTools
