#pragma once
#include "engine/core/Component.hpp"

namespace Engine {

// The ears of the scene: sounds are heard from its object's position and orientation. One is
// expected; with several enabled, the first enabled one is used and a warning is logged.
class AudioListener : public Component {
public:
    // Master volume of everything heard (0..1).
    static float volume();
    static void SetVolume(float v);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
