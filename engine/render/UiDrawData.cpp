#include "engine/render/UiDrawData.hpp"

namespace Engine {

void UiDrawData::AddQuad(const std::shared_ptr<Texture>& tex, const Vector2 p[4], const Vector2 uv[4], const Color& c,
                         bool alphaTexture, const UiBatch* clip, float edge) {
    bool sameClip = true;
    if (!batches.empty()) {
        const UiBatch& last = batches.back();
        bool hc = clip && clip->hasClip;
        sameClip = last.hasClip == hc &&
                   (!hc || (last.clipX == clip->clipX && last.clipY == clip->clipY && last.clipW == clip->clipW &&
                            last.clipH == clip->clipH));
    }
    if (batches.empty() || batches.back().texture != tex || batches.back().alphaTexture != alphaTexture || !sameClip) {
        UiBatch b;
        b.texture = tex;
        b.alphaTexture = alphaTexture;
        b.firstIndex = static_cast<uint32_t>(indices.size());
        if (clip && clip->hasClip) {
            b.hasClip = true;
            b.clipX = clip->clipX;
            b.clipY = clip->clipY;
            b.clipW = clip->clipW;
            b.clipH = clip->clipH;
        }
        batches.push_back(b);
    }
    uint32_t base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({p[i], uv[i], c, edge});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches.back().indexCount += 6;
}

}  // namespace Engine
