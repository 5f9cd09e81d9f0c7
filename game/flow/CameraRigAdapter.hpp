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
