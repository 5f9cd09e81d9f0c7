#pragma once
#include <functional>

namespace Engine {

// Easing of a tween's normalised time. In: slow start; Out: slow end; InOut: both.
// Back overshoots, Elastic springs, Bounce bounces. Out-quad is the tweens' default.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Maps t in 0..1 to the eased fraction: 0 at 0 and 1 at 1; Back and Elastic leave 0..1 between.
float EvaluateEase(Ease ease, float t);

using EaseFunction = std::function<float(float)>;

}  // namespace Engine
