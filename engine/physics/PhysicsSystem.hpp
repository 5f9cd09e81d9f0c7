#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include "engine/core/Runtime.hpp"
#include "engine/math/Math.hpp"
#include "engine/mesh/Mesh.hpp"

namespace Engine {

class Collider;
class Rigidbody;
struct RaycastHit;

// The physics world of one Runtime (Bullet behind it). Installed on first use by Get, so every
// fresh Runtime starts with an empty world. Each fixed step, after every FixedUpdate: colliders
// and bodies pick up transform and shape changes, move-to targets are performed, the world steps,
// dynamic bodies write their transforms back, and then contact callbacks are delivered, computed
// by comparing this step's touching collider pairs with the previous step's. Callbacks go to every
// live component of both colliders' objects (and of the attached body's object), enabled or not,
// so a component can switch itself on in response; a side that a callback destroyed or switched
// off hears nothing more. A collider that leaves the world while touching ends its contacts
// without an exit.
class PhysicsSystem final : public EngineSystem {
public:
    static PhysicsSystem& Get(Runtime& runtime);

    explicit PhysicsSystem(Runtime& runtime);
    ~PhysicsSystem() override;

    void FixedStep() override;
    SystemOrder order() const override { return SystemOrder::Simulation; }

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    int OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, std::span<Collider*> results);
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask, RaycastHit* hit);

    // Number of collider pairs touching after the last step (for tests and statistics).
    size_t touchingPairCount() const;

    // ---- used by the components ----
    void Register(Collider& c);
    void Unregister(Collider& c);
    void ShapeChanged(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void BodyChanged(Rigidbody& rb);
    Rigidbody* AttachedBody(const Collider& c) const;
    Bounds WorldBounds(const Collider& c);
    Vector3 BodyVelocity(const Rigidbody& rb) const;
    void SetBodyVelocity(Rigidbody& rb, const Vector3& v);
    Vector3 BodyAngularVelocity(const Rigidbody& rb) const;  // radians per second
    void SetBodyAngularVelocity(Rigidbody& rb, const Vector3& radiansPerSecond);
    void AddBodyForce(Rigidbody& rb, const Vector3& f, int mode);
    bool BodyPose(const Rigidbody& rb, Vector3& position, Quaternion& rotation) const;
    bool BodySleeping(const Rigidbody& rb) const;
    void WakeBody(Rigidbody& rb);

    struct Impl;

private:
    Runtime& runtime_;
    std::unique_ptr<Impl> impl_;
    bool queriesHitTriggers_ = true;
};

}  // namespace Engine
