#include "engine/audio/AudioSystem.hpp"
#include <algorithm>
#include <atomic>
#include <cmath>
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioRecorder.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace Engine {
namespace {
std::atomic<AudioBackendKind> g_defaultKind{AudioBackendKind::Null};
}

std::unique_ptr<AudioBackend> CreateAudioBackend(AudioBackendKind kind) {
    if (kind == AudioBackendKind::Device) {
        if (auto device = CreateOpenAlAudioBackend()) {
            Log::Message("Audio: " + device->name());
            return device;
        }
        Log::Message("Audio: no sound device, playing silently");
    } else {
        Log::Message("Audio: null backend");
    }
    return CreateNullAudioBackend();
}

AudioSystem& AudioSystem::Get(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<AudioSystem>()) return *s;
    return *runtime.AddSystem(std::make_unique<AudioSystem>(runtime, CreateAudioBackend(g_defaultKind.load())));
}

void AudioSystem::SetDefaultBackend(AudioBackendKind kind) { g_defaultKind = kind; }
AudioBackendKind AudioSystem::DefaultBackend() { return g_defaultKind.load(); }

AudioSystem::AudioSystem(Runtime& runtime, std::unique_ptr<AudioBackend> backend)
    : runtime_(&runtime), backend_(backend ? std::move(backend) : CreateNullAudioBackend()) {}

AudioSystem::~AudioSystem() {
    StopRecording();
    // The scene dies before the systems, so normally nothing is left; never leave a dangling link.
    for (AudioSource* s : sources_) {
        s->main_.voice = 0;
        for (auto& p : s->oneShots_) p.voice = 0;
        s->system_ = nullptr;
    }
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = CreateNullAudioBackend();
    for (AudioSource* s : sources_) s->ReleaseVoices();
    if (recorder_) backend = CreateTeeAudioBackend(std::move(backend), recorder_->mix());
    backend_ = std::move(backend);
}

bool AudioSystem::RecordTo(const std::string& path, int frequency) {
    StopRecording();
    std::shared_ptr<LoopbackAudioBackend> mix = CreateOpenAlLoopbackBackend(frequency);
    if (!mix) {
        Log::Error("Audio: cannot record, OpenAL offers no loopback device (ALC_SOFT_loopback)");
        return false;
    }
    auto recorder = AudioRecorder::Open(path, mix);
    if (!recorder) return false;
    for (AudioSource* s : sources_) s->ReleaseVoices();
    backend_ = CreateTeeAudioBackend(std::move(backend_), mix);
    recorder_ = std::move(recorder);
    return true;
}

bool AudioSystem::StopRecording() {
    if (!recorder_) return true;
    const bool complete = recorder_->Finish();
    // The recording's half of the tee stays until the backend is next replaced; it renders
    // nothing once nobody pulls it.
    recorder_.reset();
    return complete;
}

float AudioSystem::Started(const AudioClip& clip) {
    if (recorder_) recorder_->Mark(clip.name());
    float range = clip.pitchVariation();
    if (range <= 0.f) return 1.f;
    float semitones = std::uniform_real_distribution<float>(-range, range)(pitchRandom_);
    return std::exp2(semitones / 12.f);
}

void AudioSystem::UseBackend(AudioBackendKind kind) { SetBackend(CreateAudioBackend(kind)); }

void AudioSystem::SetListenerVolume(float v) { listenerVolume_ = std::clamp(v, 0.f, 1.f); }

AudioListener* AudioSystem::listener() const {
    for (AudioListener* l : listeners_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioSystem::Track(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Untrack(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::AddListener(AudioListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) return;
    if (listener()) Log::Warning("Audio: more than one AudioListener is enabled; the first one is heard");
    listeners_.push_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) { std::erase(listeners_, l); }

void AudioSystem::FrameBegin() {
    // The time since the last frame belongs to the sounds that were playing in it.
    double dt = runtime_->time().unscaledDeltaTime;
    std::vector<AudioSource*> idle;
    for (AudioSource* s : sources_) {
        if (!s->paused_) {
            double advance = dt * std::max(0.f, s->pitch);
            if (s->playing_ && s->main_.rendered) {
                auto& m = s->main_;
                double length = m.clip->length();
                m.time += advance * m.rate;
                if (m.time >= length) {
                    if (s->loop && length > 0) {
                        m.time = std::fmod(m.time, length);
                    } else {
                        if (m.voice) backend_->StopVoice(m.voice);
                        m = AudioSource::Playback{};
                        s->playing_ = false;
                        s->playingClip_.reset();
                    }
                }
            }
            for (auto& p : s->oneShots_)
                if (p.rendered) p.time += advance * p.rate;
            std::erase_if(s->oneShots_, [&](AudioSource::Playback& p) {
                if (p.time < p.clip->length()) return false;
                if (p.voice) backend_->StopVoice(p.voice);
                return true;
            });
        }
        if (!s->playing_ && s->oneShots_.empty()) idle.push_back(s);
    }
    for (AudioSource* s : idle) {
        s->paused_ = false;
        s->virtual_ = false;
        Untrack(s);
        s->system_ = nullptr;
    }
}

void AudioSystem::WhileSuspended(float dt) {
    if (appGain_ <= 0.f) return;
    appGain_ = suspended_ ? std::max(0.f, appGain_ - dt / kAppFadeSeconds) : appGain_;
    Render();
    if (appGain_ <= 0.f)
        for (AudioSource* s : sources_) s->ReleaseVoices();
    backend_->EndFrame();
}

void AudioSystem::Render() {
    if (!suspended_ && appGain_ < 1.f)
        appGain_ = std::min(1.f, appGain_ + runtime_->time().unscaledDeltaTime / kAppFadeSeconds);
    Vector3 earPos{0.f};
    Quaternion earRot = Quat::identity;
    if (AudioListener* l = listener()) {
        earPos = l->transform()->position();
        earRot = l->transform()->rotation();
    }
    Quaternion toEar = glm::inverse(earRot);

    struct Candidate {
        AudioSource* source;
        AudioSource::Playback* playback;
    };
    std::vector<Candidate> wanted;
    for (AudioSource* s : sources_) {
        if (s->playing_ && s->clip != s->playingClip_) {
            // A new clip was assigned while playing: the old one stops.
            if (s->main_.voice) backend_->StopVoice(s->main_.voice);
            s->main_ = AudioSource::Playback{};
            s->playing_ = false;
            s->playingClip_.reset();
        }
        s->virtual_ = false;
        if (s->paused_) {
            s->ReleaseVoices();
            continue;
        }
        if (s->playing_) wanted.push_back({s, &s->main_});
        for (auto& p : s->oneShots_) wanted.push_back({s, &p});
    }

    size_t budget = size_t(maxVoices_);
    if (wanted.size() > budget) {
        std::stable_sort(wanted.begin(), wanted.end(), [](const Candidate& a, const Candidate& b) {
            int pa = std::clamp(a.source->priority, 0, 256), pb = std::clamp(b.source->priority, 0, 256);
            if (pa != pb) return pa < pb;
            return a.playback->serial > b.playback->serial;
        });
    }

    for (size_t i = 0; i < wanted.size(); ++i) {
        AudioSource* s = wanted[i].source;
        AudioSource::Playback& p = *wanted[i].playback;
        p.rendered = true;
        if (i >= budget) {
            if (p.voice) backend_->StopVoice(p.voice);
            p.voice = 0;
            if (!p.oneShot) s->virtual_ = true;
            continue;
        }
        VoiceParams params;
        float blend = std::clamp(s->spatialBlend, 0.f, 1.f);
        float attenuation = 1.f;
        if (blend > 0.f) {
            Vector3 pos = s->transform()->position();
            float minD = std::max(s->minDistance, 1e-3f);
            float maxD = std::max(s->maxDistance, minD);
            float d = std::clamp(Distance(pos, earPos), minD, maxD);
            attenuation = minD / d;
            Vector3 local = toEar * (pos - earPos);
            if (glm::length(local) > 1e-5f) {
                Vector3 mixed = Vec3::forward * (1.f - blend) + glm::normalize(local) * blend;
                params.direction = Normalized(mixed);
            }
        }
        float gain = s->mute ? 0.f : std::clamp(s->volume, 0.f, 1.f) * p.volumeScale;
        params.gain = gain * listenerVolume_ * appGain_ * (1.f + (attenuation - 1.f) * blend);
        params.pitch = std::max(s->pitch, 0.f) * p.rate;
        params.loop = !p.oneShot && s->loop;
        if (p.voice)
            backend_->UpdateVoice(p.voice, params);
        else
            p.voice = backend_->StartVoice(p.clip, p.time, params);
        if (!p.voice && !p.oneShot) s->virtual_ = true;
    }
}

void AudioSystem::FrameEnd() {
    backend_->EndFrame();
    // This frame's voices are set; its time is what the recording hears of them.
    if (recorder_) recorder_->Advance(runtime_->time().unscaledDeltaTime);
}

}  // namespace Engine
