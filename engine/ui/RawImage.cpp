#include "engine/ui/RawImage.hpp"

namespace Engine {

void RawImage::Populate(UiGeometry& out) {
    out.texture = texture;
    out.alphaTexture = texture && texture->format() == TextureFormat::R8;
    UiRect r = rect();
    if (r.width <= 0.f || r.height <= 0.f) return;
    // UI texture coordinates count v from the top row.
    out.AddRect(r, {uvRect.xMin(), 1.f - uvRect.yMin()}, {uvRect.xMax(), 1.f - uvRect.yMax()}, color);
}

}  // namespace Engine
