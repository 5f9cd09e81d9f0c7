#pragma once
#include <memory>
#include <string>
#include "engine/math/Math.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {

enum class ShaderKind { Lit, Unlit };

// How a surface is drawn: lit or unlit, a colour, an optional texture, opaque or transparent.
class Material {
public:
    Material() = default;
    explicit Material(std::string name, Color color = Color::White(), ShaderKind shader = ShaderKind::Lit)
        : name(std::move(name)), color(color), shader(shader) {}
    std::string name;
    Color color = Color::White();
    ShaderKind shader = ShaderKind::Lit;
    std::shared_ptr<Texture> mainTexture;  // null: plain colour
    bool transparent = false;              // alpha-blended, drawn after opaque objects
    bool doubleSided = false;
    // mainTexture is an R8 coverage mask: the surface is colour * coverage. A distance-field
    // texture (a glyph atlas) is cut at distanceEdge instead (0.5: the glyph's own outline;
    // lower: grown outwards, for outlines).
    bool coverageTexture = false;
    float distanceEdge = 0.5f;
    Color emission = Color(0, 0, 0, 0);  // added after lighting
    float smoothness = 0.3f;             // specular highlight strength
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};

}  // namespace Engine
