#include "engine/tween/Ease.hpp"
#include <cmath>

namespace Engine {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float EvaluateEase(Ease e, float t) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * (1.f - t) * (1.f - t) * (1.f - t);
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1.f - t;
            return 1.f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            float u = 1.f - t;
            return t < 0.5f ? 8.f * t * t * t * t : 1.f - 8.f * u * u * u * u;
        }
        case Ease::InExpo: return std::pow(2.f, 10.f * (t - 1.f));
        case Ease::OutExpo: return 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.f, 20.f * t - 10.f) : 1.f - 0.5f * std::pow(2.f, -20.f * t + 10.f);
        case Ease::InBack: return t * t * ((kBack + 1.f) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1.f;
            return u * u * ((kBack + 1.f) * u + kBack) + 1.f;
        }
        case Ease::InOutBack: {
            float u = t * 2.f;
            if (u < 1.f) return 0.5f * (u * u * ((kBackInOut + 1.f) * u - kBackInOut));
            u -= 2.f;
            return 0.5f * (u * u * ((kBackInOut + 1.f) * u + kBackInOut) + 2.f);
        }
        case Ease::InElastic: {
            const float p = 0.3f, s = p / 4.f;
            float u = t - 1.f;
            return -std::pow(2.f, 10.f * u) * std::sin((u - s) * 2.f * kPi / p);
        }
        case Ease::OutElastic: {
            const float p = 0.3f, s = p / 4.f;
            return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / p) + 1.f;
        }
        case Ease::InOutElastic: {
            const float p = 0.45f, s = p / 4.f;
            float u = t * 2.f - 1.f;
            if (u < 0.f) return -0.5f * std::pow(2.f, 10.f * u) * std::sin((u - s) * 2.f * kPi / p);
            return 0.5f * std::pow(2.f, -10.f * u) * std::sin((u - s) * 2.f * kPi / p) + 1.f;
        }
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.f - OutBounce(1.f - 2.f * t)) : 0.5f * OutBounce(2.f * t - 1.f) + 0.5f;
    }
    return t;
}

}  // namespace Engine
