#include "toolkit/audio/AudioFade.hpp"
#include <algorithm>
#include <vector>
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"

namespace TarnTools {
namespace {

using Engine::AudioSource;

// Advances the fades of the sources on its object, once per frame.
class AudioFadeRunner : public Engine::Component {
public:
    struct Fade {
        Engine::Ref<AudioSource> source;
        float from, to, duration, elapsed;
        std::function<void()> onComplete;
        uint64_t serial;
    };
    std::vector<Fade> fades;
    uint64_t nextSerial = 0;

    Fade* Find(const AudioSource* s) {
        for (auto& f : fades)
            if (f.source.get() == s) return &f;
        return nullptr;
    }

    void Update() override {
        float dt = Engine::Time::deltaTime();
        // Completions may start or kill fades here, so step a snapshot by serial.
        std::vector<uint64_t> serials;
        for (auto& f : fades) serials.push_back(f.serial);
        for (uint64_t serial : serials) {
            auto it = std::find_if(fades.begin(), fades.end(), [&](const Fade& f) { return f.serial == serial; });
            if (it == fades.end()) continue;
            AudioSource* s = it->source.get();
            if (!s) {
                fades.erase(it);
                continue;
            }
            it->elapsed += dt;
            float t = it->duration > 0.f ? std::clamp(it->elapsed / it->duration, 0.f, 1.f) : 1.f;
            float eased = t * (2.f - t);  // out-quad
            s->volume = it->from + (it->to - it->from) * eased;
            if (t >= 1.f) {
                s->volume = it->to;
                auto done = std::move(it->onComplete);
                fades.erase(it);
                if (done) done();
            }
        }
    }
};

AudioFadeRunner* RunnerOf(const AudioSource* s) { return s ? s->GetComponent<AudioFadeRunner>() : nullptr; }

}  // namespace

void AudioFade::To(AudioSource* source, float target, float duration, std::function<void()> onComplete) {
    if (!source) return;
    AudioFadeRunner* runner = RunnerOf(source);
    if (!runner) runner = source->gameObject()->AddComponent<AudioFadeRunner>();
    Kill(source);
    runner->fades.push_back({Engine::Ref<AudioSource>(source), source->volume, target, duration, 0.f,
                             std::move(onComplete), ++runner->nextSerial});
}

bool AudioFade::Kill(AudioSource* source) {
    AudioFadeRunner* runner = RunnerOf(source);
    if (!runner) return false;
    return std::erase_if(runner->fades, [&](const AudioFadeRunner::Fade& f) { return f.source.get() == source; }) > 0;
}

bool AudioFade::IsFading(const AudioSource* source) {
    AudioFadeRunner* runner = RunnerOf(source);
    return runner && runner->Find(source);
}

}  // namespace TarnTools
