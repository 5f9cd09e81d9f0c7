#include "engine/render/BlobShadow.hpp"
#include "engine/render/RenderRegistry.hpp"

namespace Engine {

void BlobShadow::OnEnable() { RenderRegistry<BlobShadow>::Add(this); }
void BlobShadow::OnDisable() { RenderRegistry<BlobShadow>::Remove(this); }
BlobShadow::~BlobShadow() { RenderRegistry<BlobShadow>::Remove(this); }

}  // namespace Engine
