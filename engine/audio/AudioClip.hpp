#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class ResourceRegistry;

// Decoded sound: interleaved 16-bit PCM. Immutable once made, so sources and backends share it.
// An Ogg Vorbis clip is measured from its header when made and decoded when its samples are
// first asked for, so runs that play into no device (headless) decode nothing.
class AudioClip {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one value per channel each).
    int64_t frames() const { return frames_; }
    float length() const { return frequency_ > 0 ? float(double(frames()) / frequency_) : 0.f; }
    const std::vector<int16_t>& samples() const {
        if (!encoded_.empty()) std::call_once(decodeOnce_, [this] { DecodeNow(); });
        return samples_;
    }
    // Unique for the run; backends key their buffers by it.
    uint64_t id() const { return id_; }
    // Each playback starts at a random pitch within +-this many semitones, so a sound heard
    // many times in a row does not repeat identically. An Ogg Vorbis file carries it in its
    // PITCH_VARIATION comment. Set while the clip is made, before it is shared.
    float pitchVariation() const { return pitchVariation_; }
    void SetPitchVariation(float semitones);

    // From float samples in -1..1 (clamped).
    static std::shared_ptr<AudioClip> FromFloat(std::string name, int channels, int frequency,
                                                std::span<const float> samples);
    // RIFF/WAVE, PCM 8/16/24/32-bit or 32-bit float, any channel count. Null + log line on failure.
    static std::shared_ptr<AudioClip> DecodeWav(std::string name, std::span<const uint8_t> bytes);
    // Ogg Vorbis. Null + log line when the stream does not open; a stream damaged past its header
    // is found when decoded: logged, and the clip keeps its measured length in silence.
    static std::shared_ptr<AudioClip> DecodeOgg(std::string name, std::span<const uint8_t> bytes);
    // By extension (.wav, .ogg); the clip is named after the file's stem.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path);

    // Loads every .wav and .ogg file of folder (not recursive) and registers each under
    // pathPrefix + stem ("Sounds/" + "Button"). Returns the number registered; a file that fails
    // to decode is logged and skipped.
    static int RegisterFolder(ResourceRegistry& resources, const std::string& folder, const std::string& pathPrefix);

private:
    void DecodeNow() const;

    std::string name_;
    int channels_;
    int frequency_;
    mutable std::vector<int16_t> samples_;
    int64_t frames_ = 0;
    mutable std::vector<uint8_t> encoded_;  // Ogg Vorbis bytes not decoded yet
    mutable std::once_flag decodeOnce_;
    uint64_t id_;
    float pitchVariation_ = 0.f;
};

}  // namespace Engine
