#pragma once
#include "engine/math/Math.hpp"

namespace TarnTools {

class PhysicsUtil {
public:
    // Launch velocity of a ballistic throw from startPosition that peaks maxHeightOffset above
    // finalPosition (never below the start) and lands at finalPosition, rangeOffset further.
    static Engine::Vector3 FindInitialVelocity(const Engine::Vector3& startPosition, const Engine::Vector3& finalPosition,
                                               float maxHeightOffset, float rangeOffset);
};

}  // namespace TarnTools
