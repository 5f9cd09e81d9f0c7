#pragma once
// The camera-rig calls the camera manager needs (a virtual camera's follow and look-at targets,
// an impulse source), kept on the game side until the engine's camera rig is in the tree.
#include <vector>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

class RigVirtualCamera : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> Follow;
    Engine::Ref<Engine::Transform> LookAt;
    Engine::Vector3 FollowOffset{0.f};
};

class RigImpulseSource : public Engine::Component {
public:
    void GenerateImpulse(const Engine::Vector3& velocity) { impulses.push_back(velocity); }
    std::vector<Engine::Vector3> impulses;
};

}  // namespace Wyrmpath

namespace Wyrmpath {

// Drives the real camera from the active virtual camera after every update: placed at the
// follow target plus its offset, turned to the look-at target, with a short blend on a switch.
class RigBrain : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> OutputCamera;
    float BlendTime = 0.5f;
    void LateUpdate() override;
private:
    Engine::Ref<RigVirtualCamera> last_;
    float blend_ = 1.f;
    Engine::Vector3 fromPos_{0.f};
    Engine::Quaternion fromRot_{1, 0, 0, 0};
};

}  // namespace Wyrmpath
