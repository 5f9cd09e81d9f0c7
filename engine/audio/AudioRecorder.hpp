#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/MasterLimiter.hpp"

namespace Engine {

// Writes what a loopback backend mixes into a 16-bit stereo WAV file, in step with game frames:
// each Advance renders exactly the samples that its seconds cover (fractions carry over), so a
// sound started in a frame begins at that frame's time in the file whatever the frame time.
// Every sound started while recording leaves a cue marker named after its clip, which audio
// editors show as labels. The mix passes a limiter on its way to the file, as a device's output
// does, so a loud moment is turned down rather than clipped.
class AudioRecorder {
public:
    struct Marker {
        int64_t frame;  // sample frame in the file
        std::string label;
    };

    // Null, with a log line, when the file cannot be opened.
    static std::unique_ptr<AudioRecorder> Open(const std::string& path, std::shared_ptr<LoopbackAudioBackend> mix);
    ~AudioRecorder();  // finishes the file
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    const std::string& path() const { return path_; }
    const std::shared_ptr<LoopbackAudioBackend>& mix() const { return mix_; }
    int frequency() const { return mix_->frequency(); }
    int64_t framesWritten() const { return written_; }
    const std::vector<Marker>& markers() const { return markers_; }
    // Output samples beyond full scale so far (they are clamped in the file).
    int64_t clippedSamples() const { return clipped_; }
    float peak() const { return peak_; }
    // Frames the limiter turned down, and the mix's own peak before it.
    int64_t limitedFrames() const { return limiter_.limitedFrames(); }
    float mixPeak() const { return limiter_.inputPeak(); }

    void Advance(double seconds);
    void Mark(std::string label);
    // Writes the markers, patches the sizes and closes; false (with a log line) when the file is
    // incomplete because a write failed. Later calls do nothing and answer true.
    bool Finish();

private:
    AudioRecorder(std::string path, std::FILE* file, std::shared_ptr<LoopbackAudioBackend> mix);

    std::string path_;
    std::FILE* file_;
    std::shared_ptr<LoopbackAudioBackend> mix_;
    MasterLimiter limiter_;
    double seconds_ = 0;
    int64_t written_ = 0;
    int64_t clipped_ = 0;
    float peak_ = 0.f;
    bool failed_ = false;
    std::vector<Marker> markers_;
    std::vector<float> scratch_;
    std::vector<int16_t> pcm_;
};

// Plays every voice on two backends: the one heard and the one recorded. Voice ids are the
// primary's own where it gave one.
std::unique_ptr<AudioBackend> CreateTeeAudioBackend(std::unique_ptr<AudioBackend> primary,
                                                    std::shared_ptr<AudioBackend> secondary);

}  // namespace Engine
