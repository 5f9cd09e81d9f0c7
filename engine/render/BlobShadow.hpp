#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace Engine {

// A soft dark disc on the ground plane under the object: a cheap contact shadow for things that
// move (the snake, coins, hammers). It fades and widens as the object rises.
class BlobShadow : public Component {
public:
    float radius = 0.5f;
    float opacity = 0.35f;
    float groundHeight = 0.f;  // world y of the surface it falls on
    float fadeHeight = 4.f;    // gone at this height above the ground

    void OnEnable() override;
    void OnDisable() override;
    ~BlobShadow() override;
};

}  // namespace Engine
