#pragma once
#include <memory>
#include <vector>
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"

namespace TarnTools {

class TarnAudioModule;

using AudioClipRef = std::shared_ptr<Engine::AudioClip>;

// A world sound's target and the source attached to it.
struct WorldAudioSource {
    Engine::Ref<Engine::GameObject> target;
    Engine::Ref<Engine::AudioSource> source;
};

// What the audio module asks of its helper: five channels (background, single, multiple, world,
// one-shot), each with a priority and a volume, and one mute for all. Declared in slot order.
class IAudioHelper {
public:
    virtual ~IAudioHelper() = default;

    virtual Engine::AudioSource* BackgroundSource() const = 0;
    virtual Engine::AudioSource* SingleSource() const = 0;
    virtual const std::vector<Engine::Ref<Engine::AudioSource>>& MultipleSources() const = 0;
    // Target -> its source, in the order the targets were first played on.
    virtual const std::vector<WorldAudioSource>& WorldSources() const = 0;
    virtual Engine::AudioSource* OneShootSource() const = 0;

    virtual bool Mute() const = 0;
    virtual void SetMute(bool value) = 0;

    virtual bool IsBackgroundPlaying() const = 0;
    virtual bool IsSinglePlaying() const = 0;

    virtual int BackgroundPriority() const = 0;
    virtual void SetBackgroundPriority(int value) = 0;
    virtual int SinglePriority() const = 0;
    virtual void SetSinglePriority(int value) = 0;
    virtual int MultiplePriority() const = 0;
    virtual void SetMultiplePriority(int value) = 0;
    virtual int WorldPriority() const = 0;
    virtual void SetWorldPriority(int value) = 0;
    virtual int OneShootPriority() const = 0;
    virtual void SetOneShootPriority(int value) = 0;

    virtual float BackgroundVolume() const = 0;
    virtual void SetBackgroundVolume(float value) = 0;
    virtual float SingleVolume() const = 0;
    virtual void SetSingleVolume(float value) = 0;
    virtual float MultipleVolume() const = 0;
    virtual void SetMultipleVolume(float value) = 0;
    virtual float WorldVolume() const = 0;
    virtual void SetWorldVolume(float value) = 0;
    virtual float OneShootVolume() const = 0;
    virtual void SetOneShootVolume(float value) = 0;

    virtual void PlayBackgroundMusic(const AudioClipRef& clip, bool isLoop, float speed) = 0;
    virtual void PauseBackgroundMusic(bool isGradual) = 0;
    virtual void ResumeBackgroundMusic(bool isGradual) = 0;
    virtual void StopBackgroundMusic() = 0;

    virtual void PlaySingleSound(const AudioClipRef& clip, bool isLoop, float speed) = 0;
    virtual void PauseSingleSound(bool isGradual) = 0;
    virtual void ResumeSingleSound(bool isGradual) = 0;
    virtual void StopSingleSound() = 0;

    virtual void PlayMultipleSound(const AudioClipRef& clip, bool isLoop, float speed) = 0;
    virtual void StopMultipleSound(const AudioClipRef& clip) = 0;
    virtual void StopAllMultipleSound() = 0;
    virtual void ClearIdleMultipleAudioSource() = 0;

    virtual void PlayWorldSound(Engine::GameObject* attachTarget, const AudioClipRef& clip, bool isLoop, float speed) = 0;
    virtual void PauseWorldSound(Engine::GameObject* attachTarget, bool isGradual) = 0;
    virtual void ResumeWorldSound(Engine::GameObject* attachTarget, bool isGradual) = 0;
    virtual void StopWorldSound(Engine::GameObject* attachTarget) = 0;
    virtual void StopAllWorldSound() = 0;
    virtual void ClearIdleWorldAudioSource() = 0;

    virtual void PlayOneShoot(const AudioClipRef& clip, float volumeScale) = 0;

    virtual void OnInitialization(TarnAudioModule* module) = 0;
};

}  // namespace TarnTools
