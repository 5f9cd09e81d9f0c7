#pragma once
#include <functional>
#include "engine/audio/AudioSource.hpp"

namespace TarnTools {

// Volume ramps of audio sources on game time (they stand still at time scale 0), eased out-quad
// like the engine's tweens. A source has at most one fade; its object carries the runner, so a
// fade ends with the object or the source.
class AudioFade {
public:
    // Ramps the volume from its current value to target over duration seconds, then calls
    // onComplete. Replaces (kills) the fade the source had.
    static void To(Engine::AudioSource* source, float target, float duration, std::function<void()> onComplete = {});
    // Stops the source's fade where it is, without calling its completion. True if one ran.
    static bool Kill(Engine::AudioSource* source);
    static bool IsFading(const Engine::AudioSource* source);
};

}  // namespace TarnTools
