#pragma once
#include <cstdint>

namespace Engine {

// A peak limiter for a stereo master: while the mix stays under the ceiling it passes untouched;
// a sample that would pass it turns the gain of both channels down at once, just enough, and
// the gain then comes back to unity over the release time. Without look-ahead, so nothing it
// renders is delayed: a sound still starts at the sample it was started on.
class MasterLimiter {
public:
    static constexpr float kCeiling = 0.966f;  // -0.3 dBFS, room for the rounding to 16 bits
    static constexpr float kReleaseSeconds = 0.1f;

    explicit MasterLimiter(int frequency);

    // Limits `frames` interleaved stereo frames in place.
    void Process(float* interleaved, int frames);

    // The gain now (1 while nothing is limited).
    float gain() const { return gain_; }
    // Frames whose gain was below unity, and the largest value the mix brought in.
    int64_t limitedFrames() const { return limited_; }
    float inputPeak() const { return inputPeak_; }

private:
    float release_;  // share of the way back to unity per frame
    float gain_ = 1.f;
    int64_t limited_ = 0;
    float inputPeak_ = 0.f;
};

}  // namespace Engine
