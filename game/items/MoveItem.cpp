#include "game/items/MoveItem.hpp"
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
    const float step = Time::deltaTime() * SpeedMove;
    float x = 0.f, target = 0.f;
    if (_moveForward) {
        x = _curPos.x + step;
        target = EndX;
    } else {
        x = _curPos.x - step;
        target = StartX;
    }
    if (std::fabs(x - target) < 0.1f) _moveForward = !_moveForward;
    _transform->SetLocalPosition({x, _curPos.y, _curPos.z});
}

}  // namespace Wyrmpath
