#pragma once
#include "engine/physics/Collider.hpp"

namespace Engine {

// A sphere; under a non-uniform scale its radius grows with the largest axis.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }

private:
    float radius_ = 0.5f;
};

}  // namespace Engine
