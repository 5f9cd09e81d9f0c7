/*
 * Holds a body's settings and passes them to the physics world while system_ is set. Setters store
 * the value before notifying, so without a world the change stays in the fields. Velocity and pose
 * getters ask the world first and fall back to the stored velocity or the transform.
 */
#include "engine/physics/Rigidbody.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/PhysicsSystem.hpp"

namespace Engine {

Rigidbody::~Rigidbody() {
    // Unregistering here keeps the world from holding a reference to a destroyed component.
    if (system_) system_->Unregister(*this);
}

void Rigidbody::Changed() {
    if (system_) system_->BodyChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    Changed();
}
void Rigidbody::SetUseGravity(bool gravity) {
    if (useGravity_ == gravity) return;
    useGravity_ = gravity;
    Changed();
}
void Rigidbody::SetMass(float mass) {
    // The floor keeps the mass above zero: SetMass(0) stores 1e-7.
    mass_ = std::max(mass, 1e-7f);
    Changed();
}
void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.f);
    Changed();
}
void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.f);
    Changed();
}
void Rigidbody::SetConstraints(uint32_t constraints) {
    constraints_ = constraints;
    Changed();
}

Vector3 Rigidbody::velocity() const { return system_ ? system_->BodyVelocity(*this) : velocity_; }
void Rigidbody::SetVelocity(const Vector3& v) {
    velocity_ = v;
    if (system_) system_->SetBodyVelocity(*this, v);
}
Vector3 Rigidbody::angularVelocity() const {
    // The world and the field both use radians per second, so one conversion covers either source.
    return (system_ ? system_->BodyAngularVelocity(*this) : angularVelocity_) * Mathf::Rad2Deg;
}
void Rigidbody::SetAngularVelocity(const Vector3& degreesPerSecond) {
    // Stored in radians: 180 degrees per second becomes about 3.14.
    angularVelocity_ = degreesPerSecond * Mathf::Deg2Rad;
    if (system_) system_->SetBodyAngularVelocity(*this, angularVelocity_);
}
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Unlike a velocity, a force is not stored, so it is lost when no world is attached.
    if (system_) system_->AddBodyForce(*this, force, static_cast<int>(mode));
}

Vector3 Rigidbody::position() const {
    Vector3 p;
    Quaternion q;
    if (system_ && system_->BodyPose(*this, p, q)) return p;
    return transform()->position();
}
Quaternion Rigidbody::rotation() const {
    Vector3 p;
    Quaternion q;
    if (system_ && system_->BodyPose(*this, p, q)) return q;
    return transform()->rotation();
}

// Only records the target; a second call before the step replaces the first.
void Rigidbody::MovePosition(const Vector3& target) { movePosition_ = target; }
void Rigidbody::MoveRotation(const Quaternion& target) { moveRotation_ = glm::normalize(target); }

bool Rigidbody::IsSleeping() const { return system_ && system_->BodySleeping(*this); }
void Rigidbody::WakeUp() {
    if (system_) system_->WakeBody(*this);
}

void Rigidbody::OnEnable() { PhysicsSystem::Get(runtime()).Register(*this); }
void Rigidbody::OnDisable() {
    // Pending move targets are dropped below, so re-enabling does not carry out an old move.
    if (system_) system_->Unregister(*this);
    movePosition_.reset();
    moveRotation_.reset();
}

}  // namespace Engine
