#include "engine/ui/Canvas.hpp"
#include <algorithm>
#include "engine/core/GameObject.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/UiSystem.hpp"

namespace Engine {

void Canvas::OnEnable() {
    RectTransform::InvalidateLayout();
    auto& ui = UiSystem::Get(runtime());
    ui.Register(this);
    ApplyScreen(ui.screenWidth(), ui.screenHeight(), ui.safeTop(), ui.safeBottom());
}

void Canvas::OnDisable() {
    RectTransform::InvalidateLayout();
    if (auto* ui = runtime().GetSystem<UiSystem>()) ui->Unregister(this);
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Canvas::ApplyScreen(int width, int screenHeight, int insetTop, int insetBottom) {
    insetTop = std::clamp(insetTop, 0, screenHeight / 2);
    insetBottom = std::clamp(insetBottom, 0, screenHeight / 2);
    const int height = std::max(1, screenHeight - insetTop - insetBottom);
    auto* scaler = GetComponent<CanvasScaler>();
    scale_ = scaler ? scaler->ScaleFor(width, height) : 1.f;
    if (!(scale_ > 0.f)) scale_ = 1.f;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Vector3 s(scale_);
    if (rt->localScale() != s) rt->SetLocalScale(s);
    Vector2 size(width / scale_, height / scale_);
    if (rt->anchorMin() != Vector2(0.5f) || rt->anchorMax() != Vector2(0.5f) || rt->pivot() != Vector2(0.5f) ||
        rt->sizeDelta() != size || rt->anchoredPosition() != Vector2(width * 0.5f, insetBottom + height * 0.5f))
        rt->Place({0.5f, 0.5f}, {width * 0.5f, insetBottom + height * 0.5f}, size);
}

}  // namespace Engine
