#pragma once
#include <memory>
#include "engine/core/Component.hpp"
#include "toolkit/audio/IAudioHelper.hpp"

namespace TarnTools {

// The scene's audio module: five channels of sound behind one helper, made when the component
// is created (its fixed sources become children of this object). Everything forwards to the
// helper; the sources themselves are not exposed.
class TarnAudioModule : public Engine::Component {
public:
    // Authored on the scene object; applied through the helper's setters at creation.
    bool MuteDefault = false;
    int BackgroundPriorityDefault = 0;
    int SinglePriorityDefault = 10;
    int MultiplePriorityDefault = 20;
    int WorldPriorityDefault = 30;
    int OneShootPriorityDefault = 40;
    float BackgroundVolumeDefault = 0.6f;
    float SingleVolumeDefault = 1.f;
    float MultipleVolumeDefault = 1.f;
    float WorldVolumeDefault = 1.f;
    float OneShootVolumeDefault = 1.f;

    void Awake() override;

    bool Mute() const;
    // Ignored until the helper exists.
    void SetMute(bool value);
    bool IsBackgroundPlaying() const;
    bool IsSinglePlaying() const;

    int BackgroundPriority() const;
    void SetBackgroundPriority(int value);
    int SinglePriority() const;
    void SetSinglePriority(int value);
    int MultiplePriority() const;
    void SetMultiplePriority(int value);
    int WorldPriority() const;
    void SetWorldPriority(int value);
    int OneShootPriority() const;
    void SetOneShootPriority(int value);

    float BackgroundVolume() const;
    void SetBackgroundVolume(float value);
    float SingleVolume() const;
    void SetSingleVolume(float value);
    float MultipleVolume() const;
    void SetMultipleVolume(float value);
    float WorldVolume() const;
    void SetWorldVolume(float value);
    float OneShootVolume() const;
    void SetOneShootVolume(float value);

    void PlayBackgroundMusic(const AudioClipRef& clip, bool isLoop, float speed);
    void PauseBackgroundMusic(bool isGradual);
    void ResumeBackgroundMusic(bool isGradual);
    void StopBackgroundMusic();

    void PlaySingleSound(const AudioClipRef& clip, bool isLoop, float speed);
    void PauseSingleSound(bool isGradual);
    void ResumeSingleSound(bool isGradual);
    void StopSingleSound();

    void PlayMultipleSound(const AudioClipRef& clip, bool isLoop, float speed);
    void StopMultipleSound(const AudioClipRef& clip);
    void StopAllMultipleSound();
    void ClearIdleMultipleAudioSource();

    void PlayWorldSound(Engine::GameObject* attachTarget, const AudioClipRef& clip, bool isLoop, float speed);
    void PauseWorldSound(Engine::GameObject* attachTarget, bool isGradual);
    void ResumeWorldSound(Engine::GameObject* attachTarget, bool isGradual);
    void StopWorldSound(Engine::GameObject* attachTarget);
    void StopAllWorldSound();
    void ClearIdleWorldAudioSource();

    void PlayOneShoot(const AudioClipRef& clip, float volumeScale);

private:
    std::unique_ptr<IAudioHelper> _helper;
};

}  // namespace TarnTools
