#pragma once
#include <cstdint>
#include <optional>
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace Engine {

class PhysicsSystem;

enum RigidbodyConstraints : uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A simulated body. The colliders on its object and below it (down to the next Rigidbody) move
// with it. A dynamic body is moved by the simulation and writes its transform back after each
// step; a kinematic body follows its transform (or MovePosition) and pushes dynamic bodies.
// Angular values are in degrees.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool gravity);
    float mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular drag: the fraction of speed lost per second, roughly (v /= 1 + drag * dt).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    uint32_t constraints() const { return constraints_; }
    void SetConstraints(uint32_t constraints);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // degrees per second
    void SetAngularVelocity(const Vector3& degreesPerSecond);
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    // Placement of the body in the simulation (equals the transform except between a move-to
    // and the step that performs it).
    Vector3 position() const;
    Quaternion rotation() const;

    // Move-to: the coming physics step moves the body to this placement. A dynamic body stops at
    // the first solid collider in the way; a kinematic one goes through. The transform keeps its
    // old placement until that step.
    void MovePosition(const Vector3& target);
    void MoveRotation(const Quaternion& target);

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    void Changed();
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    uint32_t constraints_ = kFreezeNone;
    Vector3 velocity_{0.f};         // applied when the body enters the world
    Vector3 angularVelocity_{0.f};  // radians per second, idem
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    PhysicsSystem* system_ = nullptr;
    void* state_ = nullptr;
};

}  // namespace Engine
