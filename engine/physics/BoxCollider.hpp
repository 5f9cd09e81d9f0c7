#pragma once
#include "engine/physics/Collider.hpp"

namespace Engine {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s) {
        size_ = s;
        ShapeChanged();
    }

private:
    Vector3 size_{1.f};
};

}  // namespace Engine
