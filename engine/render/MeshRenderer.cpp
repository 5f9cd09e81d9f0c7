#include "engine/render/MeshRenderer.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/render/RenderRegistry.hpp"

namespace Engine {

void MeshRenderer::OnEnable() { RenderLists::Join(this); }
void MeshRenderer::OnDisable() { RenderLists::Leave(this); }
MeshRenderer::~MeshRenderer() { RenderLists::Leave(this); }

const Material* MeshRenderer::materialFor(int submesh) const {
    if (materials.empty()) return nullptr;
    size_t i = std::min(materials.size() - 1, size_t(std::max(0, submesh)));
    return materials[i].get();
}

MeshFilter* MeshRenderer::filter() const {
    if (MeshFilter* f = filter_.get()) return f;
    filter_ = GetComponent<MeshFilter>();
    return filter_.get();
}

Bounds MeshRenderer::worldBounds() const {
    if (auto* f = filter()) f->Prepare();
    return preparedWorldBounds();
}

Bounds MeshRenderer::preparedWorldBounds() const {
    auto* f = filter();
    if (!f || !f->mesh) return Bounds{transform()->position(), Vector3(0.f)};
    const Mesh* mesh = f->mesh.get();
    const uint64_t world = transform()->worldVersion();
    const bool sameMesh = boundsMeshRaw_ == mesh && !boundsMesh_.expired();
    if (sameMesh && mesh->version() == boundsMeshVersion_ && world == boundsWorldVersion_) return worldBounds_;
    const Bounds& b = mesh->bounds();
    const Matrix4x4& m = transform()->localToWorldMatrix();
    Vector3 c = Vector3(m * Vector4(b.center, 1.f));
    Vector3 e(0.f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * b.extents[j];
    worldBounds_ = {c, e};
    boundsMesh_ = f->mesh;
    boundsMeshRaw_ = mesh;
    boundsMeshVersion_ = mesh->version();
    boundsWorldVersion_ = world;
    return worldBounds_;
}

}  // namespace Engine
