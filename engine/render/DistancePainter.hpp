#pragma once
// Pictures painted in code from signed distances: anti-aliased shapes in layers, rendered into
// RGBA textures when they are first drawn or read (pictures of a screen that never opens cost
// nothing), their rows shared out over the cores. The one painter behind the UI's shapes and
// icons and the popups' pictures.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/render/Texture.hpp"

namespace Engine {

class DistancePainter {
public:
    // A distance in pixels, negative inside, at a point in pixels from the picture's bottom-left
    // corner (y up).
    using Distance = std::function<float(float x, float y)>;
    struct Layer {
        Distance sdf;
        Color color;
    };
    // Any picture: the colour (straight alpha) at a pixel's centre, in the same coordinates.
    using Shader = std::function<Color(float x, float y)>;

    // How much of a pixel a shape covers, from the distance at its centre: edges are one pixel wide.
    static float Coverage(float distance) { return Mathf::Clamp01(0.5f - distance); }
    // The layers laid in order, each over the ones before it ("over" compositing of their
    // coverage times their alpha), in straight alpha. Where nothing is covered the colour is the
    // first layer's, fully transparent, so the picture's rim filters into its own colour rather
    // than into black.
    static Color Composite(const std::vector<Layer>& layers, float x, float y);

    static std::shared_ptr<Sprite> Paint(const std::string& name, int width, int height, std::vector<Layer> layers);
    static std::shared_ptr<Sprite> Paint(const std::string& name, int width, int height, Shader shade);
};

}  // namespace Engine
