#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace Engine {

// Scales a canvas with the window: a layout made for the reference resolution keeps its
// proportions. matchWidthOrHeight 0 follows the width, 1 the height, values between blend the two
// logarithmically (so 0.5 splits a wider or taller window's difference evenly).
class CanvasScaler : public Component {
public:
    Vector2 referenceResolution{1080.f, 1920.f};
    float matchWidthOrHeight = 0.5f;
    // Instead of the match: the canvas is at least the reference size both ways, so the whole
    // reference layout fits a screen of any shape (a tall phone, a tablet) and the extra room goes
    // where the screen has it.
    bool expand = false;
    float ScaleFor(int width, int height) const;
};

}  // namespace Engine
