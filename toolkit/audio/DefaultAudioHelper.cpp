#include "toolkit/audio/DefaultAudioHelper.hpp"
#include <algorithm>
#include "engine/math/Math.hpp"
#include "toolkit/audio/AudioFade.hpp"
#include "toolkit/audio/AudioToolkit.hpp"
#include "toolkit/audio/TarnAudioModule.hpp"

namespace TarnTools {

using Engine::AudioSource;
using Engine::GameObject;
using Engine::Ref;

namespace {

template <class F>
void ForEach(const std::vector<Ref<AudioSource>>& list, F&& f) {
    for (auto& r : list)
        if (AudioSource* s = r.get()) f(s);
}

}  // namespace

void DefaultAudioHelper::PruneDead() {
    std::erase_if(multipleSources_, [](const Ref<AudioSource>& r) { return !r; });
    std::erase_if(worldSources_, [](const WorldAudioSource& w) { return !w.target || !w.source; });
}

WorldAudioSource* DefaultAudioHelper::FindWorld(GameObject* target) {
    PruneDead();
    for (auto& w : worldSources_)
        if (w.target.get() == target) return &w;
    return nullptr;
}

// ---- setters ----

void DefaultAudioHelper::SetMute(bool value) {
    if (_isMute == value) return;
    _isMute = value;
    PruneDead();
    auto apply = [&](AudioSource* s) {
        if (s) s->mute = value;
    };
    apply(BackgroundSource());
    apply(SingleSource());
    ForEach(multipleSources_, apply);
    for (auto& w : worldSources_) apply(w.source.get());
    apply(OneShootSource());
}

#define WYRM_FIXED_SETTER(Name, field, member, source)          \
    void DefaultAudioHelper::Set##Name(decltype(field) value) { \
        if (Same(field, value)) return;                         \
        field = value;                                          \
        if (AudioSource* s = source.get()) s->member = value;   \
    }

namespace {
bool Same(int a, int b) { return a == b; }
bool Same(float a, float b) { return Engine::Mathf::Approximately(a, b); }
}  // namespace

WYRM_FIXED_SETTER(BackgroundPriority, _backgroundPriority, priority, backgroundSource_)
WYRM_FIXED_SETTER(SinglePriority, _singlePriority, priority, singleSource_)
WYRM_FIXED_SETTER(OneShootPriority, _oneShootPriority, priority, oneShootSource_)
WYRM_FIXED_SETTER(BackgroundVolume, _backgroundVolume, volume, backgroundSource_)
WYRM_FIXED_SETTER(SingleVolume, _singleVolume, volume, singleSource_)
WYRM_FIXED_SETTER(OneShootVolume, _oneShootVolume, volume, oneShootSource_)
#undef WYRM_FIXED_SETTER

void DefaultAudioHelper::SetMultiplePriority(int value) {
    if (Same(_multiplePriority, value)) return;
    _multiplePriority = value;
    ForEach(multipleSources_, [&](AudioSource* s) { s->priority = value; });
}

void DefaultAudioHelper::SetMultipleVolume(float value) {
    if (Same(_multipleVolume, value)) return;
    _multipleVolume = value;
    ForEach(multipleSources_, [&](AudioSource* s) { s->volume = value; });
}

void DefaultAudioHelper::SetWorldPriority(int value) {
    if (Same(_worldPriority, value)) return;
    _worldPriority = value;
    for (auto& w : worldSources_)
        if (AudioSource* s = w.source.get()) s->priority = value;
}

void DefaultAudioHelper::SetWorldVolume(float value) {
    if (Same(_worldVolume, value)) return;
    _worldVolume = value;
    for (auto& w : worldSources_)
        if (AudioSource* s = w.source.get()) s->volume = value;
}

bool DefaultAudioHelper::IsBackgroundPlaying() const {
    AudioSource* s = BackgroundSource();
    return s && s->isPlaying();
}

bool DefaultAudioHelper::IsSinglePlaying() const {
    AudioSource* s = SingleSource();
    return s && s->isPlaying();
}

// ---- one source: background, single, a world target ----

void DefaultAudioHelper::PlayOn(AudioSource* s, const AudioClipRef& clip, bool isLoop, float speed, VolumeField volume) {
    if (!s || !clip) return;
    AudioFade::Kill(s);
    if (s->isPlaying()) s->Stop();
    s->clip = clip;
    s->loop = isLoop;
    s->pitch = speed;
    s->volume = this->*volume;
    s->Play();
}

void DefaultAudioHelper::PauseOn(AudioSource* s, bool isGradual, VolumeField volume) {
    if (!s) return;
    AudioFade::Kill(s);
    if (!isGradual) {
        s->Pause();
        s->volume = this->*volume;
        return;
    }
    Ref<AudioSource> source(s);
    std::weak_ptr<int> life = life_;
    AudioFade::To(s, 0.f, kFadeSeconds, [this, source, life, volume] {
        AudioSource* src = source.get();
        if (!src) return;
        src->Pause();
        if (!life.expired()) src->volume = this->*volume;
    });
}

void DefaultAudioHelper::ResumeOn(AudioSource* s, bool isGradual, VolumeField volume) {
    if (!s) return;
    AudioFade::Kill(s);
    if (!isGradual) {
        s->UnPause();
        s->volume = this->*volume;
        return;
    }
    s->volume = 0.f;
    s->UnPause();
    AudioFade::To(s, this->*volume, kFadeSeconds);
}

void DefaultAudioHelper::StopOn(AudioSource* s) {
    if (!s) return;
    AudioFade::Kill(s);
    if (s->isPlaying()) s->Stop();
}

// ---- background and single channels ----

void DefaultAudioHelper::PlayBackgroundMusic(const AudioClipRef& clip, bool isLoop, float speed) {
    PlayOn(BackgroundSource(), clip, isLoop, speed, &DefaultAudioHelper::_backgroundVolume);
}
void DefaultAudioHelper::PauseBackgroundMusic(bool isGradual) {
    PauseOn(BackgroundSource(), isGradual, &DefaultAudioHelper::_backgroundVolume);
}
void DefaultAudioHelper::ResumeBackgroundMusic(bool isGradual) {
    ResumeOn(BackgroundSource(), isGradual, &DefaultAudioHelper::_backgroundVolume);
}
void DefaultAudioHelper::StopBackgroundMusic() { StopOn(BackgroundSource()); }

void DefaultAudioHelper::PlaySingleSound(const AudioClipRef& clip, bool isLoop, float speed) {
    PlayOn(SingleSource(), clip, isLoop, speed, &DefaultAudioHelper::_singleVolume);
}
void DefaultAudioHelper::PauseSingleSound(bool isGradual) {
    PauseOn(SingleSource(), isGradual, &DefaultAudioHelper::_singleVolume);
}
void DefaultAudioHelper::ResumeSingleSound(bool isGradual) {
    ResumeOn(SingleSource(), isGradual, &DefaultAudioHelper::_singleVolume);
}
void DefaultAudioHelper::StopSingleSound() { StopOn(SingleSource()); }

// ---- multiple channel ----

void DefaultAudioHelper::PlayMultipleSound(const AudioClipRef& clip, bool isLoop, float speed) {
    if (!clip) return;
    PruneDead();
    AudioSource* s = nullptr;
    for (auto& r : multipleSources_)
        if (!r->isPlaying()) {
            s = r.get();
            break;
        }
    if (!s) {
        Engine::Transform* parent = _module ? _module->transform() : nullptr;
        s = AudioToolkit::CreateAudioSource("MultipleAudio", _multiplePriority, _multipleVolume, 1.f, 0.f, _isMute,
                                            parent);
        multipleSources_.emplace_back(s);
    }
    s->clip = clip;
    s->loop = isLoop;
    s->pitch = speed;
    s->Play();
}

void DefaultAudioHelper::StopMultipleSound(const AudioClipRef& clip) {
    if (!clip) return;
    ForEach(multipleSources_, [&](AudioSource* s) {
        if (s->isPlaying() && s->clip == clip) s->Stop();
    });
}

void DefaultAudioHelper::StopAllMultipleSound() {
    ForEach(multipleSources_, [](AudioSource* s) {
        if (s->isPlaying()) s->Stop();
    });
}

void DefaultAudioHelper::ClearIdleMultipleAudioSource() {
    std::erase_if(multipleSources_, [](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        if (!s) return true;
        if (s->isPlaying()) return false;
        Engine::Destroy(s->gameObject());
        return true;
    });
}

// ---- world channel ----

void DefaultAudioHelper::PlayWorldSound(GameObject* attachTarget, const AudioClipRef& clip, bool isLoop, float speed) {
    if (!attachTarget || !clip) return;
    AudioSource* s = nullptr;
    if (WorldAudioSource* w = FindWorld(attachTarget)) {
        s = w->source.get();
        AudioFade::Kill(s);
        if (s->isPlaying()) s->Stop();
        s->clip = clip;
        s->loop = isLoop;
        s->pitch = speed;
        s->volume = _worldVolume;
    } else {
        s = AudioToolkit::AttachAudioSource(attachTarget, _worldPriority, _worldVolume, 1.f, 1.f, _isMute);
        worldSources_.push_back({Ref<GameObject>(attachTarget), Ref<AudioSource>(s)});
        s->clip = clip;
        s->loop = isLoop;
        s->pitch = speed;
    }
    s->Play();
}

void DefaultAudioHelper::PauseWorldSound(GameObject* attachTarget, bool isGradual) {
    if (!attachTarget) return;
    if (WorldAudioSource* w = FindWorld(attachTarget))
        PauseOn(w->source.get(), isGradual, &DefaultAudioHelper::_worldVolume);
}

void DefaultAudioHelper::ResumeWorldSound(GameObject* attachTarget, bool isGradual) {
    if (!attachTarget) return;
    if (WorldAudioSource* w = FindWorld(attachTarget))
        ResumeOn(w->source.get(), isGradual, &DefaultAudioHelper::_worldVolume);
}

void DefaultAudioHelper::StopWorldSound(GameObject* attachTarget) {
    if (!attachTarget) return;
    if (WorldAudioSource* w = FindWorld(attachTarget)) StopOn(w->source.get());
}

void DefaultAudioHelper::StopAllWorldSound() {
    PruneDead();
    for (auto& w : worldSources_) StopOn(w.source.get());
}

void DefaultAudioHelper::ClearIdleWorldAudioSource() {
    PruneDead();
    std::erase_if(worldSources_, [](const WorldAudioSource& w) {
        AudioSource* s = w.source.get();
        if (s->isPlaying()) return false;
        AudioFade::Kill(s);
        Engine::Destroy(s);
        return true;
    });
}

// ---- one-shot channel ----

void DefaultAudioHelper::PlayOneShoot(const AudioClipRef& clip, float volumeScale) {
    if (!clip) return;
    if (AudioSource* s = OneShootSource()) s->PlayOneShot(clip, volumeScale);
}

// ---- set-up ----

void DefaultAudioHelper::OnInitialization(TarnAudioModule* module) {
    _module = module;
    Engine::Transform* parent = module ? module->transform() : nullptr;
    backgroundSource_ = AudioToolkit::CreateAudioSource("BackgroundSource", _backgroundPriority, _backgroundVolume, 1.f,
                                                        0.f, _isMute, parent);
    singleSource_ = AudioToolkit::CreateAudioSource("SingleSource", _singlePriority, _singleVolume, 1.f, 0.f, _isMute,
                                                    parent);
    oneShootSource_ = AudioToolkit::CreateAudioSource("OneShootSource", _oneShootPriority, _oneShootVolume, 1.f, 0.f,
                                                      _isMute, parent);
    backgroundSource_->loop = true;
}

}  // namespace TarnTools
