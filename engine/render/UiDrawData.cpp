#include "engine/render/UiDrawData.hpp"
#include <algorithm>

namespace Engine {

void UiDrawData::AddQuad(const std::shared_ptr<Texture>& tex, const Vector2 p[4], const Vector2 uv[4], const Color& c,
                         bool alphaTexture, const UiBatch* clip, float edge) {
    bool sameClip = true;
    if (!batches.empty()) {
        const UiBatch& last = batches.back();
        bool hc = clip && clip->hasClip;
        sameClip = last.hasClip == hc && (!hc || (last.clipX == clip->clipX && last.clipY == clip->clipY &&
                                                  last.clipW == clip->clipW && last.clipH == clip->clipH));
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

bool UiDrawData::CoversScreen(int width, int height) const {
    constexpr float kSlack = 0.5f;  // pixels
    for (const UiBatch& b : batches) {
        if (b.texture || b.alphaTexture || b.hasClip) continue;
        const size_t end = std::min(indices.size(), size_t(b.firstIndex) + b.indexCount);
        for (size_t i = b.firstIndex; i + 6 <= end; i += 6) {
            const uint32_t* q = &indices[i];
            const uint32_t v = q[0];
            // Only quads as AddQuad lays them out.
            if (q[1] != v + 1 || q[2] != v + 2 || q[3] != v || q[4] != v + 2 || q[5] != v + 3 || v + 4 > vertices.size())
                continue;
            Vector2 lo(vertices[v].position), hi(lo);
            bool opaque = true;
            for (uint32_t k = v; k < v + 4; ++k) {
                lo = glm::min(lo, vertices[k].position);
                hi = glm::max(hi, vertices[k].position);
                opaque = opaque && vertices[k].color.a >= 1.f;
            }
            if (!opaque || lo.x > kSlack || lo.y > kSlack || hi.x < float(width) - kSlack || hi.y < float(height) - kSlack)
                continue;
            // Every corner at a corner of the box: an upright rectangle, not a slanted quad.
            bool upright = true;
            for (uint32_t k = v; k < v + 4; ++k) {
                const Vector2& p = vertices[k].position;
                upright = upright && (p.x == lo.x || p.x == hi.x) && (p.y == lo.y || p.y == hi.y);
            }
            // Both diagonals run corner to opposite corner, so the two triangles fill the box.
            auto opposite = [&](uint32_t i, uint32_t j) {
                return vertices[i].position.x != vertices[j].position.x &&
                       vertices[i].position.y != vertices[j].position.y;
            };
            if (upright && opposite(v, v + 2) && opposite(v + 1, v + 3)) return true;
        }
    }
    return false;
}

}  // namespace Engine
