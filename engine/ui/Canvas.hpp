#pragma once
#include "engine/core/Component.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {

// A screen-space UI root. Its rect covers the window: centred on it, sized window / scale factor,
// scaled by the scale factor (from a CanvasScaler on the same object, else 1), so the world
// positions below it are window pixels (origin bottom-left, y up). Canvases draw in ascending
// sortingOrder, then in hierarchy order; inside one, later siblings draw on top.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;
    float scaleFactor() const { return scale_; }
    RectTransform* rectTransform() const;
    // Fits the canvas to a window of this size (the UI system does it every frame).
    // Fits the canvas to the screen less the insets at its top and bottom (pixels): what it holds
    // keeps clear of a notch and of a gesture bar.
    void ApplyScreen(int width, int height, int insetTop = 0, int insetBottom = 0);

private:
    float scale_ = 1.f;
};

}  // namespace Engine
