// The master's limiter: a quiet mix passes as it is, a loud one stays under the ceiling with
// both channels turned down alike, and the gain comes back once the loud moment is over.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/audio/MasterLimiter.hpp"

using Engine::MasterLimiter;

namespace {

constexpr int kRate = 44100;

// Interleaved stereo: left and right tones of 440 Hz with the given amplitudes.
std::vector<float> Tone(float left, float right, float seconds) {
    std::vector<float> s(size_t(seconds * kRate) * 2);
    for (size_t i = 0; i < s.size() / 2; ++i) {
        const float v = std::sin(2.f * 3.14159265f * 440.f * float(i) / float(kRate));
        s[2 * i] = left * v;
        s[2 * i + 1] = right * v;
    }
    return s;
}

float Peak(const std::vector<float>& s, size_t from = 0) {
    float p = 0.f;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

}  // namespace

TEST(MasterLimiterTest, AQuietMixPassesUntouchedAndALoudOneStaysUnderTheCeiling) {
    struct Case {
        const char* name;
        float left, right;
        bool limited;
    };
    const Case cases[] = {
        {"quiet", 0.5f, 0.4f, false},
        {"just under the ceiling", 0.96f, 0.96f, false},
        {"three stacked hits", 2.7f, 2.7f, true},
        {"loud on the left only", 3.f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MasterLimiter limiter(kRate);
        const std::vector<float> in = Tone(c.left, c.right, 0.2f);
        std::vector<float> out = in;
        limiter.Process(out.data(), int(out.size() / 2));
        EXPECT_EQ(limiter.limitedFrames() > 0, c.limited);
        EXPECT_NEAR(limiter.inputPeak(), std::max(c.left, c.right), 1e-3f);
        if (!c.limited) {
            EXPECT_EQ(out, in);
            continue;
        }
        EXPECT_LE(Peak(out), MasterLimiter::kCeiling + 1e-6f);
        EXPECT_GT(Peak(out), MasterLimiter::kCeiling * 0.9f) << "turned down only as far as needed";
        // One gain for both channels: the balance between them stays.
        for (size_t i = 0; i < out.size(); i += 2)
            if (std::fabs(in[i]) > 0.1f) {
                ASSERT_NEAR(out[i + 1] / out[i], in[i + 1] / in[i], 1e-4f) << "frame " << i / 2;
            }
    }
}

TEST(MasterLimiterTest, TheGainComesBackWithinItsReleaseAfterTheLoudMoment) {
    MasterLimiter limiter(kRate);
    std::vector<float> loud = Tone(2.f, 2.f, 0.1f);
    limiter.Process(loud.data(), int(loud.size() / 2));
    EXPECT_LT(limiter.gain(), 0.5f);
    // Five release times later a quiet sound passes all but untouched (within 0.05 dB).
    std::vector<float> quiet = Tone(0.5f, 0.5f, 5 * MasterLimiter::kReleaseSeconds + 0.1f);
    const std::vector<float> in = quiet;
    limiter.Process(quiet.data(), int(quiet.size() / 2));
    EXPECT_GT(limiter.gain(), 0.995f);
    const size_t tail = quiet.size() - size_t(0.05f * kRate) * 2;
    EXPECT_GT(Peak(quiet, tail), Peak(in, tail) * 0.995f);
}
