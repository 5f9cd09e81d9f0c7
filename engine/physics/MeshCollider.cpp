#include "engine/physics/MeshCollider.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/mesh/MeshFilter.hpp"

namespace Engine {

Mesh* MeshCollider::ResolvedMesh() const {
    if (sharedMesh_) return sharedMesh_.get();
    if (!filter_) filter_ = GetComponent<MeshFilter>();
    return filter_ ? filter_->Read().get() : nullptr;
}

}  // namespace Engine
