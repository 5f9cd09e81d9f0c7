#include "game/snake/SnakeJoystick.hpp"
#include <algorithm>
#include <cmath>
#include "engine/core/RuntimeLocal.hpp"

namespace Wyrmpath {

namespace {
Engine::RuntimeLocal<SnakeJoystick> shared;
}  // namespace

SnakeJoystick& SnakeJoystick::Shared() { return *shared; }

void SnakeJoystick::Set(float horizontal, float vertical) {
    auto clamp = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f; };
    horizontal_ = clamp(horizontal);
    vertical_ = clamp(vertical);
}

}  // namespace Wyrmpath
