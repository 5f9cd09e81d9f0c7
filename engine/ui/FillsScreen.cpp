#include "engine/ui/FillsScreen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace Engine {

void FillsScreen::Fit() {
    auto* ui = runtime().GetSystem<UiSystem>();
    auto* rt = dynamic_cast<RectTransform*>(transform());
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!ui || !rt || !canvas) return;
    const int top = ui->safeTop(), bottom = ui->safeBottom();
    const float scale = canvas->scaleFactor();
    if (top == top_ && bottom == bottom_ && scale == scale_) return;
    top_ = top;
    bottom_ = bottom;
    scale_ = scale;
    rt->Stretch(0.f, -float(bottom) / scale, 0.f, -float(top) / scale);
}

}  // namespace Engine
