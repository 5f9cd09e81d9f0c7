#include "game/items/MoveItem.hpp"
#include <algorithm>
#include <cmath>
#include "game/flow/GameManager.hpp"

namespace Wyrmpath {
using namespace Engine;

void MoveItem::OnEnable() {
    if (!_transform) _transform = transform();
    Vector3 p = _transform->localPosition();
    p.x = StartX;
    _transform->SetLocalPosition(p);
    _curPos = p;
    x_ = StartX;
    _moveForward = false;
    steps_ = 0;
    enabledAt_ = GameManager::PlayTime();
}

float MoveItem::Stepped(float x, bool forward, bool& turned) const {
    const float step = static_cast<float>(kStepSeconds) * SpeedMove;
    const float next = forward ? x + step : x - step;
    turned = std::fabs(next - (forward ? EndX : StartX)) < 0.1f;
    return next;
}

void MoveItem::Follow() {
    if (std::fabs(StartX - EndX) <= 0.01f) return;
    const double steps = std::max(0.0, GameManager::PlayTime() - enabledAt_) / kStepSeconds;
    // Frame times summed in floats land a hair off a whole step: that close, it is the step.
    constexpr double kSlack = 1e-3;
    const auto whole = static_cast<int64_t>(std::floor(steps + kSlack));
    while (steps_ < whole) {
        bool turned = false;
        x_ = Stepped(x_, _moveForward, turned);
        if (turned) _moveForward = !_moveForward;
        ++steps_;
    }
    const double part = steps - static_cast<double>(steps_);
    float x = x_;
    if (part > kSlack) {
        bool turned = false;
        x += (Stepped(x_, _moveForward, turned) - x_) * static_cast<float>(std::min(part, 1.0));
    }
    _curPos = _transform->localPosition();
    _curPos.x = x;
    _transform->SetLocalPosition(_curPos);
}

}  // namespace Wyrmpath
