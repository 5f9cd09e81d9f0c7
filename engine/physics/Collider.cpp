#include "engine/physics/Collider.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/PhysicsSystem.hpp"

namespace Engine {

Collider::~Collider() {
    // Every path that destroys a registered collider runs OnDisable first; this covers the rest.
    if (system_) system_->Unregister(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::SetMaterial(std::shared_ptr<PhysicMaterial> m) {
    material_ = std::move(m);
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return system_ ? system_->AttachedBody(*this) : nullptr; }

Bounds Collider::bounds() const { return system_ ? system_->WorldBounds(const_cast<Collider&>(*this)) : Bounds{}; }

void Collider::OnEnable() { PhysicsSystem::Get(runtime()).Register(*this); }

void Collider::OnDisable() {
    if (system_) system_->Unregister(*this);
}

void Collider::ShapeChanged() {
    if (system_) system_->ShapeChanged(*this);
}

}  // namespace Engine
