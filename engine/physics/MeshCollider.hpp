#pragma once
#include <memory>
#include "engine/core/Object.hpp"
#include "engine/physics/Collider.hpp"

namespace Engine {

class MeshFilter;

// The convex hull of a mesh. The mesh is sharedMesh when set, otherwise the mesh of the
// MeshFilter on the same object. The hull is rebuilt at the next step whenever the mesh, its
// version or the object's scale changes; contacts that persist across a rebuild stay one contact.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(Shape::Mesh) {}

    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        sharedMesh_ = std::move(mesh);
        ShapeChanged();
    }
    // Only convex hulls are supported.
    bool convex() const { return true; }

    // The mesh the hull is built from (sharedMesh, or the MeshFilter's), or null.
    Mesh* ResolvedMesh() const;

private:
    std::shared_ptr<Mesh> sharedMesh_;
    mutable Ref<MeshFilter> filter_;
};

}  // namespace Engine
