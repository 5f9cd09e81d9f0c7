#pragma once
#include "engine/physics/Collider.hpp"

namespace Engine {

// A capsule along a local axis; height is the full length including both caps.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    CapsuleCollider() : Collider(Shape::Capsule) {}
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }
    float height() const { return height_; }
    void SetHeight(float h) {
        height_ = h;
        ShapeChanged();
    }
    Axis direction() const { return direction_; }
    void SetDirection(Axis a) {
        direction_ = a;
        ShapeChanged();
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    Axis direction_ = Axis::Y;
};

}  // namespace Engine
