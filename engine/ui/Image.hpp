#pragma once
#include <memory>
#include "engine/ui/Graphic.hpp"

namespace Engine {

// A sprite (or a plain colour) in a rect: stretched (Simple), nine-sliced by the sprite's borders
// (Sliced), or partly drawn (Filled) for progress bars and countdown rings.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values: Horizontal Left/Right, Vertical Bottom/Top, Radial360 Bottom/Right/Top/Left.
    enum Origin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    std::shared_ptr<Sprite> sprite;  // null: plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.f;  // 0..1 (clamped when drawn)
    bool fillClockwise = true;
    bool fillCenter = true;               // sliced: draw the middle
    bool preserveAspect = false;          // simple and filled: keep the sprite's proportions inside the rect
    float pixelsPerUnitMultiplier = 1.f;  // sliced: border width = sprite border pixels / this

    // Sizes the rect to the sprite's pixel size (at 100 pixels per unit).
    void SetNativeSize();
    void Populate(UiGeometry& out) override;

private:
    UiRect DrawRect() const;
    void AddSliced(UiGeometry& out, const UiRect& r, const Color& c) const;
    void AddFilled(UiGeometry& out, const UiRect& r, const Color& c) const;
};

}  // namespace Engine
