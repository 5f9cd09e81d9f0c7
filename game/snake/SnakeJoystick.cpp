#include "game/snake/SnakeJoystick.hpp"
#include <algorithm>
#include <cmath>

namespace Wyrmpath {

SnakeJoystick& SnakeJoystick::Shared() {
    static SnakeJoystick s;
    return s;
}

void SnakeJoystick::Set(float horizontal, float vertical) {
    auto clamp = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f; };
    horizontal_ = clamp(horizontal);
    vertical_ = clamp(vertical);
}

}  // namespace Wyrmpath
