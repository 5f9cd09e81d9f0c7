#pragma once
#include "toolkit/audio/IAudioHelper.hpp"

namespace TarnTools {

// The module's helper: fixed sources for background, single and one-shot sounds under the
// module's object, a growing pool for overlapping sounds, and one source per world target.
class DefaultAudioHelper : public IAudioHelper {
public:
    TarnAudioModule* Module() const { return _module; }
    void SetModule(TarnAudioModule* module) { _module = module; }

    Engine::AudioSource* BackgroundSource() const override { return backgroundSource_.get(); }
    Engine::AudioSource* SingleSource() const override { return singleSource_.get(); }
    const std::vector<Engine::Ref<Engine::AudioSource>>& MultipleSources() const override { return multipleSources_; }
    const std::vector<WorldAudioSource>& WorldSources() const override { return worldSources_; }
    Engine::AudioSource* OneShootSource() const override { return oneShootSource_.get(); }

    bool Mute() const override { return _isMute; }
    void SetMute(bool value) override;

    bool IsBackgroundPlaying() const override;
    bool IsSinglePlaying() const override;

    int BackgroundPriority() const override { return _backgroundPriority; }
    void SetBackgroundPriority(int value) override;
    int SinglePriority() const override { return _singlePriority; }
    void SetSinglePriority(int value) override;
    int MultiplePriority() const override { return _multiplePriority; }
    void SetMultiplePriority(int value) override;
    int WorldPriority() const override { return _worldPriority; }
    void SetWorldPriority(int value) override;
    int OneShootPriority() const override { return _oneShootPriority; }
    void SetOneShootPriority(int value) override;

    float BackgroundVolume() const override { return _backgroundVolume; }
    void SetBackgroundVolume(float value) override;
    float SingleVolume() const override { return _singleVolume; }
    void SetSingleVolume(float value) override;
    float MultipleVolume() const override { return _multipleVolume; }
    void SetMultipleVolume(float value) override;
    float WorldVolume() const override { return _worldVolume; }
    void SetWorldVolume(float value) override;
    float OneShootVolume() const override { return _oneShootVolume; }
    void SetOneShootVolume(float value) override;

    void PlayBackgroundMusic(const AudioClipRef& clip, bool isLoop, float speed) override;
    void PauseBackgroundMusic(bool isGradual) override;
    void ResumeBackgroundMusic(bool isGradual) override;
    void StopBackgroundMusic() override;

    void PlaySingleSound(const AudioClipRef& clip, bool isLoop, float speed) override;
    void PauseSingleSound(bool isGradual) override;
    void ResumeSingleSound(bool isGradual) override;
    void StopSingleSound() override;

    void PlayMultipleSound(const AudioClipRef& clip, bool isLoop, float speed) override;
    void StopMultipleSound(const AudioClipRef& clip) override;
    void StopAllMultipleSound() override;
    void ClearIdleMultipleAudioSource() override;

    void PlayWorldSound(Engine::GameObject* attachTarget, const AudioClipRef& clip, bool isLoop, float speed) override;
    void PauseWorldSound(Engine::GameObject* attachTarget, bool isGradual) override;
    void ResumeWorldSound(Engine::GameObject* attachTarget, bool isGradual) override;
    void StopWorldSound(Engine::GameObject* attachTarget) override;
    void StopAllWorldSound() override;
    void ClearIdleWorldAudioSource() override;

    void PlayOneShoot(const AudioClipRef& clip, float volumeScale) override;

    void OnInitialization(TarnAudioModule* module) override;

    static constexpr float kFadeSeconds = 2.f;

private:
    using VolumeField = float DefaultAudioHelper::*;
    // Shared by the fixed channels and the world sources. The channel volume is read when it is
    // applied, so a fade ending restores the volume of that moment.
    void PlayOn(Engine::AudioSource* s, const AudioClipRef& clip, bool isLoop, float speed, VolumeField volume);
    void PauseOn(Engine::AudioSource* s, bool isGradual, VolumeField volume);
    void ResumeOn(Engine::AudioSource* s, bool isGradual, VolumeField volume);
    void StopOn(Engine::AudioSource* s);
    void PruneDead();
    WorldAudioSource* FindWorld(Engine::GameObject* target);

    TarnAudioModule* _module = nullptr;
    bool _isMute = false;
    int _backgroundPriority = 0, _singlePriority = 10, _multiplePriority = 20, _worldPriority = 30, _oneShootPriority = 40;
    float _backgroundVolume = 0.6f, _singleVolume = 1.f, _multipleVolume = 1.f, _worldVolume = 1.f, _oneShootVolume = 1.f;
    Engine::Ref<Engine::AudioSource> backgroundSource_, singleSource_, oneShootSource_;
    std::vector<Engine::Ref<Engine::AudioSource>> multipleSources_;
    std::vector<WorldAudioSource> worldSources_;
    // Fades on world targets may outlive the helper; their completions check this first.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace TarnTools
