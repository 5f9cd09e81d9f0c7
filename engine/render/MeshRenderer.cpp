#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderRegistry.hpp"

namespace Engine {

void MeshRenderer::OnEnable() { RenderRegistry<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { RenderRegistry<MeshRenderer>::Remove(this); }
MeshRenderer::~MeshRenderer() { RenderRegistry<MeshRenderer>::Remove(this); }

const Material* MeshRenderer::materialFor(int submesh) const {
    if (materials.empty()) return nullptr;
    size_t i = std::min(materials.size() - 1, size_t(std::max(0, submesh)));
    return materials[i].get();
}

}  // namespace Engine
