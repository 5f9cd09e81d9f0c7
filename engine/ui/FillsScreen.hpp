#pragma once
#include "engine/core/Component.hpp"

namespace Engine {

// Stretches its rect over its parent and on over the screen's insets, which canvases keep clear
// of: a dim or backdrop then darkens the notch's strip and the gesture bar's too. Its parent is
// expected to cover its canvas. Follows the insets and the canvas's scale as they change.
class FillsScreen : public Component {
public:
    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit();
    int top_ = -1, bottom_ = -1;
    float scale_ = 0.f;
};

}  // namespace Engine
