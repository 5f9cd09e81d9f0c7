#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include "engine/audio/AudioClip.hpp"
#include "engine/math/Math.hpp"

namespace Engine {

// What a backend needs to render one voice this frame. Everything is already mixed down by the
// audio system: the backend neither attenuates nor knows about sources.
struct VoiceParams {
    float gain = 1.f;   // linear, mute, volume, one-shot scale, distance and listener volume applied
    float pitch = 1.f;  // playback rate, > 0
    bool loop = false;
    // Where the sound comes from in listener space (x right, y up, z forward), unit length;
    // zero for a sound without direction (2D).
    Vector3 direction{0.f};
};

// Renders voices. The audio system owns playback time and decides which voices sound; a backend
// only starts, updates and stops them, so its clock drifting from the engine's changes nothing
// the game sees.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string name() const = 0;
    // Starts clip at offset seconds. Returns a voice id > 0, or 0 when no voice could be had
    // (the sound then stays inaudible; the engine still tracks it).
    virtual uint32_t StartVoice(const std::shared_ptr<const AudioClip>& clip, double offset,
                                const VoiceParams& params) = 0;
    virtual void UpdateVoice(uint32_t voice, const VoiceParams& params) = 0;
    virtual void StopVoice(uint32_t voice) = 0;
    // Once per frame after all voice changes.
    virtual void EndFrame() {}
};

// A backend whose mix the caller pulls (for tests and offline rendering).
class LoopbackAudioBackend : public AudioBackend {
public:
    // Mixes the next frames of interleaved stereo float output into out (2 * frames values).
    virtual void Render(float* out, int frames) = 0;
    virtual int frequency() const = 0;
};

// Accepts every voice and renders nothing: headless runs, machines without a sound device.
std::unique_ptr<AudioBackend> CreateNullAudioBackend();
// OpenAL-soft on the default output device; null when no device opens.
std::unique_ptr<AudioBackend> CreateOpenAlAudioBackend();
// OpenAL-soft mixing into memory (ALC_SOFT_loopback); null when the extension is missing.
std::unique_ptr<LoopbackAudioBackend> CreateOpenAlLoopbackBackend(int frequency = 44100);

}  // namespace Engine
