#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "engine/render/Texture.hpp"

namespace Engine {

// Screen-space geometry for the overlay pass (UI canvas, immediate labels, host stand-ins).
// Positions are in window pixels, origin bottom-left, y up.
struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
    float edge = 0.5f;  // where a distance-field texture is cut (see Material::distanceEdge)
};

struct UiBatch {
    std::shared_ptr<Texture> texture;  // null: untextured (white)
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool alphaTexture = false;  // R8 coverage or distance field (glyph atlas): colour * coverage
    bool hasClip = false;
    float clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // window pixels, origin bottom-left
};

struct UiDrawData {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;  // drawn in order
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    // Appends a quad (corners counter-clockwise from bottom-left), merging into the last batch when
    // it uses the same texture and clip.
    void AddQuad(const std::shared_ptr<Texture>& tex, const Vector2 p[4], const Vector2 uv[4], const Color& c,
                 bool alphaTexture = false, const UiBatch* clip = nullptr, float edge = 0.5f);
    // True when one opaque, untextured, unclipped quad spans the whole width x height screen (a
    // loading cover): nothing drawn under it, the cameras' pictures included, can show.
    bool CoversScreen(int width, int height) const;
};

// Something that draws into the overlay each frame, in ascending order.
struct OverlaySource {
    int order = 0;
    std::function<void(UiDrawData& out, int windowWidth, int windowHeight)> draw;
};

}  // namespace Engine
