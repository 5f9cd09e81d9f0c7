#include <cmath>
#include <vector>
#include "engine/audio/Audio.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

namespace {

std::shared_ptr<AudioClip> Sine(float hz, float seconds, int rate) {
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(2.f * 3.14159265f * hz * float(i) / float(rate));
    return AudioClip::FromFloat("sine", 1, rate, s);
}

float Peak(LoopbackAudioBackend& out, int frames) {
    std::vector<float> buffer(size_t(frames) * 2);
    out.Render(buffer.data(), frames);
    float peak = 0.f;
    for (float v : buffer) peak = std::max(peak, std::fabs(v));
    return peak;
}

class AudioLoopbackTest : public EngineFixture {};

}  // namespace

TEST_F(AudioLoopbackTest, APlayedClipRendersThroughOpenAl) {
    auto backend = CreateOpenAlLoopbackBackend(44100);
    if (!backend) GTEST_SKIP() << "OpenAL offers no loopback device here (ALC_SOFT_loopback missing)";
    LoopbackAudioBackend* out = backend.get();
    AudioSystem::Get(rt()).SetBackend(std::move(backend));

    EXPECT_EQ(Peak(*out, 1024), 0.f);  // nothing plays yet

    auto* source = Make("Source")->AddComponent<AudioSource>();
    source->clip = Sine(440.f, 0.25f, 22050);
    source->Play();
    Frames(1);
    EXPECT_GT(Peak(*out, 2048), 0.05f);

    source->mute = true;
    Frames(1);
    Peak(*out, 2048);  // let the gain change settle
    EXPECT_LT(Peak(*out, 1024), 1e-3f);

    source->mute = false;
    Seconds(0.3);  // the clip has run out; the engine has stopped the voice
    EXPECT_FALSE(source->isPlaying());
    Peak(*out, 2048);
    EXPECT_EQ(Peak(*out, 1024), 0.f);
}
