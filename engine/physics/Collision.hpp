#pragma once
#include <vector>
#include "engine/math/Math.hpp"

namespace Engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point{0.f};      // world position
    Vector3 normal{0.f};     // points from the other collider towards this one
    float separation = 0.f;  // negative while penetrating
};

// One collision contact as seen from the receiving side. Pointers are valid for the call only.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's attached body, if any
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vector3 relativeVelocity{0.f};       // the other body's velocity minus this one's, at the step
    std::vector<ContactPoint> contacts;  // empty for an exit
};

}  // namespace Engine
