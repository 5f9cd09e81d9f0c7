#pragma once

namespace Engine {

// Surface properties of a collider. Shared by reference: colliders read it when it is assigned
// (SetMaterial) and when their shape is rebuilt. Two touching surfaces combine by the geometric
// mean of their values.
struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.f;  // 0 (no bounce) .. 1 (keeps all energy)
};

}  // namespace Engine
