// Recording what the engine plays: in step with frames at any frame time, markers at each
// sound's start, overloads limited and counted; and clips that vary their pitch from play to play.
#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <vector>
#include "engine/audio/Audio.hpp"
#include "support/EngineFixture.hpp"
#include "support/WavFile.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;
using WyrmTest::WavFile;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<AudioClip> Tone(const std::string& name, float amplitude, float seconds, int rate = 44100) {
    std::vector<float> s(size_t(seconds * float(rate)));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2.f * 3.14159265f * 440.f * float(i) / float(rate));
    return AudioClip::FromFloat(name, 1, rate, s);
}

// First frame whose magnitude passes threshold, or -1.
int64_t Onset(const std::vector<float>& mono, float threshold, int64_t from = 0) {
    for (int64_t i = from; i < int64_t(mono.size()); ++i)
        if (std::fabs(mono[size_t(i)]) > threshold) return i;
    return -1;
}

class AudioRecorderTest : public EngineFixture {
protected:
    fs::path file = fs::temp_directory_path() / ("wyrm-rec-" + std::to_string(::getpid()) + ".wav");
    ~AudioRecorderTest() override { fs::remove(file); }
    bool Record() {
        if (!AudioSystem::Get(rt()).RecordTo(file.string())) return false;
        return true;
    }
    AudioSource* Source(const std::string& name) {
        auto* s = Make(name)->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    }
};

}  // namespace

TEST_F(AudioRecorderTest, SoundsStartAtTheirFrameWhateverTheFrameTime) {
    if (!CreateOpenAlLoopbackBackend()) GTEST_SKIP() << "OpenAL offers no loopback device here";
    for (double frameTime : {1.0 / 20, 1.0 / 30, 1.0 / 60, 1.0 / 120, 0.0173}) {
        SCOPED_TRACE(frameTime);
        runtime_ = std::make_unique<Runtime>();
        ASSERT_TRUE(Record());
        auto* a = Source("A");
        a->clip = Tone("Beep", 0.5f, 0.1f);
        auto* b = Source("B");
        b->clip = Tone("Boop", 0.5f, 0.1f);
        // Starts at the first frame from 0.5 s and from 1.2 s of the run.
        double t = 0;
        bool aStarted = false, bStarted = false;
        double aAt = 0, bAt = 0;
        while (t < 1.6) {
            if (!aStarted && t >= 0.5) {
                a->Play();
                aStarted = true;
                aAt = t;
            }
            if (!bStarted && t >= 1.2) {
                b->Play();
                bStarted = true;
                bAt = t;
            }
            rt().Step(float(frameTime));
            t += double(float(frameTime));
        }
        AudioSystem::Get(rt()).StopRecording();
        WavFile w = WavFile::Read(file.string());
        ASSERT_EQ(w.error, "");
        EXPECT_EQ(w.frequency, 44100);
        EXPECT_EQ(w.channels, 2);
        EXPECT_NEAR(double(w.frames()), t * 44100, 1.0);
        ASSERT_EQ(w.cues.size(), 2u);
        EXPECT_EQ(w.cues[0].label, "Beep");
        EXPECT_EQ(w.cues[1].label, "Boop");
        EXPECT_NEAR(double(w.cues[0].frame), aAt * 44100, 1.0);
        EXPECT_NEAR(double(w.cues[1].frame), bAt * 44100, 1.0);
        auto mono = w.Mono();
        // The tone's first cycle passes 0.05 within a quarter cycle of 440 Hz (25 frames).
        int64_t first = Onset(mono, 0.05f);
        EXPECT_GE(first, w.cues[0].frame);
        EXPECT_LE(first, w.cues[0].frame + 30);
        int64_t second = Onset(mono, 0.05f, w.cues[0].frame + 4410 + 200);
        EXPECT_GE(second, w.cues[1].frame);
        EXPECT_LE(second, w.cues[1].frame + 30);
    }
}

TEST_F(AudioRecorderTest, OverloadsAreLimitedAndCountedAndAQuietMixIsNotTouched) {
    if (!CreateOpenAlLoopbackBackend()) GTEST_SKIP() << "OpenAL offers no loopback device here";
    struct Case {
        float amplitude;
        int sources;
        bool over;  // the sum passes full scale
    };
    for (Case c : {Case{0.3f, 1, false}, Case{0.9f, 3, true}}) {
        SCOPED_TRACE(c.sources);
        runtime_ = std::make_unique<Runtime>();
        ASSERT_TRUE(Record());
        for (int i = 0; i < c.sources; ++i) {
            auto* s = Source("S" + std::to_string(i));
            s->clip = Tone("Loud", c.amplitude, 0.2f);
            s->Play();
        }
        Seconds(0.3);
        AudioRecorder* rec = AudioSystem::Get(rt()).recorder();
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->clippedSamples(), 0) << "the limiter holds the file under full scale";
        EXPECT_LE(rec->peak(), MasterLimiter::kCeiling + 1e-6f);
        EXPECT_EQ(rec->mixPeak() > 1.f, c.over) << rec->mixPeak();
        EXPECT_EQ(rec->limitedFrames() > 0, c.over);
        if (!c.over) {
            EXPECT_NEAR(rec->peak(), rec->mixPeak(), 1e-6f) << "a quiet mix passes as it is";
        }
        EXPECT_GT(rec->peak(), c.amplitude * 0.5f);
    }
}

TEST_F(AudioRecorderTest, AnUnwritableFileIsRefusedAndNothingChanges) {
    EXPECT_FALSE(AudioSystem::Get(rt()).RecordTo("/nonexistent-dir/x.wav"));
    EXPECT_EQ(AudioSystem::Get(rt()).recorder(), nullptr);
    EXPECT_TRUE(log_.HasErrors());
}

TEST_F(AudioRecorderTest, APitchVariationVariesEachPlayWithinItsRange) {
    auto clip = Tone("Coin", 0.3f, 0.5f);
    clip->SetPitchVariation(1.f);
    auto* s = Source("S");
    s->clip = clip;
    std::vector<double> lengths;
    for (int i = 0; i < 12; ++i) {
        s->Play();
        int frames = 0;
        while (s->isPlaying() && frames < 1000) {
            rt().Step(1.f / 240.f);
            ++frames;
        }
        lengths.push_back(frames / 240.0);
    }
    const double lo = 0.5 / std::exp2(1.0 / 12), hi = 0.5 * std::exp2(1.0 / 12);
    double shortest = lengths[0], longest = lengths[0];
    for (double l : lengths) {
        EXPECT_GE(l, lo - 1.0 / 240) << l;
        EXPECT_LE(l, hi + 2.0 / 240) << l;
        shortest = std::min(shortest, l);
        longest = std::max(longest, l);
    }
    EXPECT_GT(longest - shortest, 0.01);  // not the same every time

    // Without a variation every play lasts the clip's length.
    clip->SetPitchVariation(0.f);
    s->Play();
    int frames = 0;
    while (s->isPlaying()) {
        rt().Step(1.f / 240.f);
        ++frames;
    }
    EXPECT_NEAR(frames / 240.0, 0.5, 1.0 / 240 + 1e-9);
}

TEST_F(AudioRecorderTest, ASilentRunGivesAValidFileAndAFailedWriteIsReported) {
    if (!CreateOpenAlLoopbackBackend()) GTEST_SKIP() << "OpenAL offers no loopback device here";
    struct Case {
        const char* what;
        double seconds;
        bool toFullDisk;
    } cases[] = {{"no frame at all", 0.0, false}, {"silence only", 0.5, false}, {"a full disk", 0.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.toFullDisk && !fs::exists("/dev/full")) continue;
        runtime_ = std::make_unique<Runtime>();
        const std::string path = c.toFullDisk ? "/dev/full" : file.string();
        ASSERT_TRUE(AudioSystem::Get(rt()).RecordTo(path));
        if (c.seconds > 0) Seconds(c.seconds);
        EXPECT_EQ(AudioSystem::Get(rt()).StopRecording(), !c.toFullDisk);
        if (c.toFullDisk) {
            EXPECT_TRUE(log_.Contains("is incomplete"));
            continue;
        }
        WavFile w = WavFile::Read(file.string());
        EXPECT_EQ(w.error, "");
        EXPECT_EQ(w.channels, 2);
        EXPECT_NEAR(double(w.frames()), c.seconds * 44100, 2.0);
        EXPECT_TRUE(w.cues.empty());
    }
}
