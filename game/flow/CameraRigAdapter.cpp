#include "game/flow/CameraRigAdapter.hpp"

namespace Wyrmpath {
using namespace Engine;

void RigBrain::LateUpdate() {
    Transform* out = OutputCamera.get();
    if (!out) return;
    RigVirtualCamera* active = nullptr;
    for (RigVirtualCamera* vc : GetComponentsInChildren<RigVirtualCamera>())
        if (vc->isActiveAndEnabled()) {
            active = vc;
            break;
        }
    if (!active) return;
    if (active != last_.get()) {
        fromPos_ = out->position();
        fromRot_ = out->rotation();
        blend_ = last_ ? 0.f : 1.f;
        last_ = active;
    }
    Vector3 pos = active->transform()->position();
    if (active->Follow) pos = active->Follow->position() + active->FollowOffset;
    Vector3 look = active->LookAt ? active->LookAt->position() : pos + Vec3::forward;
    Quaternion rot = LookRotation(look - pos);
    if (blend_ < 1.f) {
        blend_ = std::min(1.f, blend_ + Time::deltaTime() / std::max(BlendTime, 1e-3f));
        pos = Lerp(fromPos_, pos, blend_);
        rot = Slerp(fromRot_, rot, blend_);
    }
    out->SetPositionAndRotation(pos, rot);
}

}  // namespace Wyrmpath
