#include "engine/render/DistancePainter.hpp"
#include <algorithm>
#include "engine/core/Parallel.hpp"

namespace Engine {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Rows of 16, each written by one thread straight into the pixels (no per-pixel bookkeeping).
void PaintRows(Texture& t, const DistancePainter::Shader& shade) {
    constexpr int kChunk = 16;
    const int w = t.width(), h = t.height();
    uint8_t* px = t.pixels().data();
    const int chunks = (h + kChunk - 1) / kChunk;
    ParallelFor(static_cast<size_t>(chunks), [&](size_t chunk) {
        const int begin = static_cast<int>(chunk) * kChunk, end = std::min(h, begin + kChunk);
        for (int row = begin; row < end; ++row)
            for (int x = 0; x < w; ++x) {
                const Color c = shade(x + 0.5f, h - (row + 0.5f));  // rows run top to bottom
                uint8_t* o = &px[(static_cast<size_t>(row) * w + x) * 4];
                o[0] = ToByte(c.r);
                o[1] = ToByte(c.g);
                o[2] = ToByte(c.b);
                o[3] = ToByte(c.a);
            }
    });
}
}  // namespace

Color DistancePainter::Composite(const std::vector<Layer>& layers, float x, float y) {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;  // premultiplied
    for (const Layer& l : layers) {
        const float cov = Coverage(l.sdf(x, y)) * l.color.a;
        if (cov <= 0.f) continue;
        r = l.color.r * cov + r * (1.f - cov);
        g = l.color.g * cov + g * (1.f - cov);
        b = l.color.b * cov + b * (1.f - cov);
        a = cov + a * (1.f - cov);
    }
    if (a <= 0.f)
        return layers.empty() ? Color(0.f, 0.f, 0.f, 0.f)
                              : Color(layers.front().color.r, layers.front().color.g, layers.front().color.b, 0.f);
    return {r / a, g / a, b / a, a};
}

std::shared_ptr<Sprite> DistancePainter::Paint(const std::string& name, int w, int h, std::vector<Layer> layers) {
    return Paint(name, w, h, [layers = std::move(layers)](float x, float y) { return Composite(layers, x, y); });
}

std::shared_ptr<Sprite> DistancePainter::Paint(const std::string& name, int w, int h, Shader shade) {
    auto tex = std::make_shared<Texture>(std::max(1, w), std::max(1, h), TextureFormat::RGBA8, name);
    tex->SetPainter([shade = std::move(shade)](Texture& t) { PaintRows(t, shade); });
    return Sprite::Whole(tex, name);
}

}  // namespace Engine
