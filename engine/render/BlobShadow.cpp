#include "engine/render/BlobShadow.hpp"
#include "engine/render/RenderRegistry.hpp"

namespace Engine {

void BlobShadow::OnEnable() { RenderLists::Join(this); }
void BlobShadow::OnDisable() { RenderLists::Leave(this); }
BlobShadow::~BlobShadow() { RenderLists::Leave(this); }

}  // namespace Engine
