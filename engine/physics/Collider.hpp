#pragma once
#include <memory>
#include "engine/core/Component.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/mesh/Mesh.hpp"

namespace Engine {

class PhysicsSystem;
class Rigidbody;

// Base of the collider shapes. A collider takes its object's layer and lives in the physics world
// while it is enabled on an active object; it joins the nearest enabled Rigidbody on its object or
// above it (attachedRigidbody), otherwise it is static. Changes are seen by the next physics step.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };
    explicit Collider(Shape shape) : shape_(shape) {}
    ~Collider() override;

    Shape shapeKind() const { return shape_; }

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // Offset of the shape in the object's local space (scaled with the object).
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);

    const std::shared_ptr<PhysicMaterial>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<PhysicMaterial> m);

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned box around the shape; empty (zero) while not in the world.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Shape parameters changed: the next step rebuilds the shape.
    void ShapeChanged();

private:
    friend class PhysicsSystem;
    Shape shape_;
    bool isTrigger_ = false;
    Vector3 center_{0.f};
    std::shared_ptr<PhysicMaterial> material_;
    PhysicsSystem* system_ = nullptr;  // set while registered
    void* state_ = nullptr;            // the system's record of this collider
};

}  // namespace Engine
