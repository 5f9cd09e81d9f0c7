#include "engine/ui/CanvasScaler.hpp"
#include <algorithm>
#include <cmath>

namespace Engine {

float CanvasScaler::ScaleFor(int width, int height) const {
    if (width <= 0 || height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    if (expand) return std::min(width / referenceResolution.x, height / referenceResolution.y);
    float lw = std::log2(width / referenceResolution.x);
    float lh = std::log2(height / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
}

}  // namespace Engine
