#pragma once
#include <string>
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"

namespace TarnTools {

// Making audio sources the way the audio module wants them: never playing on their own.
class AudioToolkit {
public:
    // A new object named name (under parent when given, at zero local placement) with a source.
    static Engine::AudioSource* CreateAudioSource(const std::string& name, int priority, float volume, float speed,
                                                  float spatialBlend, bool mute, Engine::Transform* parent);
    // The same with pitch 1, spatial blend 0 and the engine's defaults otherwise.
    static Engine::AudioSource* CreateAudioSource(const std::string& name, Engine::Transform* parent);
    // A source added to target itself; none when target is missing.
    static Engine::AudioSource* AttachAudioSource(Engine::GameObject* target, int priority, float volume, float speed,
                                                  float spatialBlend, bool mute);
    static Engine::AudioSource* AttachAudioSource(Engine::GameObject* target);
};

}  // namespace TarnTools
