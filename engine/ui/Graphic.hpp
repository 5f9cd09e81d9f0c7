#pragma once
#include <memory>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {

// One quad of UI geometry: corners counter-clockwise from bottom-left (a fan from corner 0, so a
// quad may also carry two triangles of a fan), in the element's local rect coordinates.
struct UiQuad {
    Vector2 p[4];
    Vector2 uv[4];
    Color color;
    float edge = 0.5f;  // where a distance-field texture is cut (see Material::distanceEdge)
};

struct UiGeometry {
    std::shared_ptr<Texture> texture;  // null: untextured
    bool alphaTexture = false;         // R8 coverage or distance field (glyphs)
    std::vector<UiQuad> quads;
    void Clear() {
        texture.reset();
        alphaTexture = false;
        quads.clear();
    }
    // An axis-aligned quad; uv0 at the bottom-left corner, uv1 at the top-right.
    void AddRect(const UiRect& r, const Vector2& uv0, const Vector2& uv1, const Color& c, float edge = 0.5f);
};

// Base of everything the canvas draws. Draw order is hierarchy order (later siblings on top);
// disabled graphics neither draw nor catch the pointer.
class Graphic : public Component {
public:
    Color color = Color::White();
    // Catches the pointer (even when fully transparent), so controls behind it get nothing.
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
    UiRect rect() const;
    // Geometry in local rect coordinates with this graphic's own colours.
    virtual void Populate(UiGeometry& out) = 0;
    // Whether a point in local rect coordinates catches the pointer.
    virtual bool HitTest(const Vector2& local) const { return rect().Contains(local); }

    // Multiplier owned by the control that drives this graphic (a button's state tint, a toggle's
    // check mark, an input field's placeholder); combined with color when drawn.
    Color stateTint = Color::White();
};

}  // namespace Engine
