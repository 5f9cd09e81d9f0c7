#include "game/items/MoveItem.hpp"
#include <algorithm>
#include <cmath>

namespace Wyrmpath {
using namespace Engine;

void MoveItem::OnEnable() {
    if (!_transform) _transform = transform();
    Vector3 p = _transform->localPosition();
    p.x = StartX;
    _transform->SetLocalPosition(p);
}

void MoveItem::Update() {
    if (std::fabs(StartX - EndX) <= 0.01f) return;
    _curPos = _transform->localPosition();
    const float lo = std::min(StartX, EndX), hi = std::max(StartX, EndX);
    // The step is walked to the end and back from it, so a long frame turns where a short one
    // would and the item never leaves its range, whatever the frame time.
    float left = std::fmod(std::fabs(Time::deltaTime() * SpeedMove), 2.f * (hi - lo));
    float x = std::clamp(_curPos.x, lo, hi);
    while (left > 0.f) {
        const float target = _moveForward ? hi : lo;
        const float room = std::fabs(target - x);
        if (left < room) {
            x += _moveForward ? left : -left;
            break;
        }
        x = target;
        left -= room;
        _moveForward = !_moveForward;
    }
    _transform->SetLocalPosition({x, _curPos.y, _curPos.z});
}

}  // namespace Wyrmpath
