#pragma once
// The physics module: rigid bodies, colliders (box, sphere, capsule, convex mesh), physics
// materials, trigger and collision contacts delivered to components, a layer collision matrix,
// and world queries (overlap sphere, raycast) through the static Physics facade.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace Engine {

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
    Ref<Collider> collider;  // reads as null once the collider is destroyed
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// Queries and settings of the current runtime's physics world.
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 gravity();  // (0, -9.81, 0) until changed
    static void SetGravity(const Vector3& g);

    // Pairs of layers whose colliders neither collide nor report contacts. All pairs collide at first.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Whether queries report trigger colliders (true at first).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Colliders on the layers of layerMask that overlap the sphere; writes at most results.size()
    // of them and returns how many it wrote.
    static int OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, std::span<Collider*> results);
    static int OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, Collider** results, int size);
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = AllLayers);

    // The nearest collider on the layers of layerMask hit by the ray within maxDistance.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = AllLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        uint32_t layerMask = AllLayers);
};

}  // namespace Engine
