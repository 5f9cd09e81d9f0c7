#pragma once
#include <memory>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"
#include "engine/mesh/Mesh.hpp"
#include "engine/mesh/MeshFilter.hpp"

namespace Engine {

// Draws the MeshFilter's mesh of its object with one material per sub-mesh (the last material
// serves the sub-meshes beyond the list).
class MeshRenderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;
    // Upper bound of the mesh's bounds in world space (axis aligned); empty bounds without a mesh.
    Bounds worldBounds() const;
    // The same for a filter already prepared this frame (MeshFilter::Prepare).
    Bounds preparedWorldBounds() const;
    std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }
    void SetMaterial(std::shared_ptr<Material> m) {
        materials.clear();
        materials.push_back(std::move(m));
    }
    // The MeshFilter on this object (looked up once, again only after it is gone), or null.
    MeshFilter* filter() const;
    // The material drawn on the given sub-mesh (null when there is none).
    const Material* materialFor(int submesh) const;

    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

private:
    mutable Ref<MeshFilter> filter_;
    // worldBounds as last measured, for the mesh, its version and the transform's world version.
    mutable Bounds worldBounds_;
    mutable std::weak_ptr<Mesh> boundsMesh_;
    mutable const Mesh* boundsMeshRaw_ = nullptr;
    mutable uint64_t boundsMeshVersion_ = 0, boundsWorldVersion_ = 0;
};

}  // namespace Engine
