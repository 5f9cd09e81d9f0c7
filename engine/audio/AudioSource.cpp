#include "engine/audio/AudioSource.hpp"
#include <algorithm>
#include <utility>
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"

namespace Engine {

AudioSource::~AudioSource() { Forget(); }

AudioSystem* AudioSource::System() {
    if (!system_) {
        system_ = &AudioSystem::Get(runtime());
        system_->Track(this);
    }
    return system_;
}

void AudioSource::Forget() {
    if (!system_) return;
    ReleaseVoices();
    system_->Untrack(this);
    system_ = nullptr;
}

void AudioSource::ReleaseVoices() {
    if (!system_) return;
    auto release = [&](Playback& p) {
        if (p.voice) system_->backend().StopVoice(p.voice);
        p.voice = 0;
    };
    release(main_);
    for (auto& p : oneShots_) release(p);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source ('" + gameObject()->name() + "')");
        return;
    }
    AudioSystem* sys = System();
    if (main_.voice) sys->backend().StopVoice(main_.voice);
    main_ = Playback{};
    paused_ = false;
    playing_ = false;
    playingClip_.reset();
    float start = std::exchange(startTime_, 0.f);
    if (!clip) return;
    main_.clip = clip;
    main_.time = std::clamp(double(start), 0.0, double(clip->length()));
    main_.serial = sys->NextSerial();
    main_.rate = sys->Started(*clip);
    playingClip_ = clip;
    playing_ = true;
}

void AudioSource::Stop() {
    ReleaseVoices();
    main_ = Playback{};
    oneShots_.clear();
    playing_ = false;
    paused_ = false;
    playingClip_.reset();
    startTime_ = 0.f;
}

void AudioSource::Pause() {
    if (isPlaying()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source ('" + gameObject()->name() + "')");
        return;
    }
    AudioSystem* sys = System();
    Playback p;
    p.clip = std::move(oneShot);
    p.volumeScale = std::max(0.f, volumeScale);
    p.oneShot = true;
    p.serial = sys->NextSerial();
    p.rate = sys->Started(*p.clip);
    oneShots_.push_back(std::move(p));
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    return (playing_ && clip == playingClip_) || !oneShots_.empty();
}

float AudioSource::time() const { return playing_ ? float(main_.time) : startTime_; }

void AudioSource::SetTime(float seconds) {
    if (!playing_) {
        startTime_ = std::max(0.f, seconds);
        return;
    }
    main_.time = std::clamp(double(seconds), 0.0, double(main_.clip->length()));
    // Restart the voice at the new place.
    if (main_.voice && system_) system_->backend().StopVoice(main_.voice);
    main_.voice = 0;
}

bool AudioSource::isVirtual() const { return isPlaying() && playing_ && virtual_; }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    Forget();
}

}  // namespace Engine
