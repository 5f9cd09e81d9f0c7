#include <map>
#include <vector>
#include "engine/audio/Audio.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

namespace {

// What the system told the backend, voice by voice.
struct VoiceLog {
    struct Voice {
        std::string clip;
        double offset = 0;
        VoiceParams params;
        bool stopped = false;
    };
    std::map<uint32_t, Voice> voices;
    std::vector<const Voice*> Live() const {
        std::vector<const Voice*> out;
        for (auto& [id, v] : voices)
            if (!v.stopped) out.push_back(&v);
        return out;
    }
};

class RecordingBackend final : public AudioBackend {
public:
    explicit RecordingBackend(VoiceLog* log) : log_(log) {}
    std::string name() const override { return "recording"; }
    uint32_t StartVoice(const std::shared_ptr<const AudioClip>& clip, double offset, const VoiceParams& p) override {
        log_->voices[++next_] = {clip->name(), offset, p, false};
        return next_;
    }
    void UpdateVoice(uint32_t id, const VoiceParams& p) override { log_->voices.at(id).params = p; }
    void StopVoice(uint32_t id) override { log_->voices.at(id).stopped = true; }

private:
    VoiceLog* log_;
    uint32_t next_ = 0;
};

std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, int rate = 8000) {
    std::vector<float> s(size_t(seconds * rate), 0.25f);
    return AudioClip::FromFloat(name, 1, rate, s);
}

class AudioSourceTest : public EngineFixture {
protected:
    AudioSourceTest() { AudioSystem::Get(rt()).SetBackend(std::make_unique<RecordingBackend>(&voices_)); }
    ~AudioSourceTest() override { runtime_.reset(); }  // the backend writes into voices_ to the end
    AudioSource* Source(const std::string& name, std::shared_ptr<AudioClip> clip) {
        auto* s = Make(name)->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    VoiceLog voices_;
};

}  // namespace

TEST_F(AudioSourceTest, NonLoopingClipEndsAfterItsLengthDividedByPitch) {
    struct Case {
        float length, pitch;
        bool loop;
        double stillPlayingAt, stoppedAt;  // seconds after Play; stoppedAt < 0: never stops
    };
    const Case cases[] = {
        {0.5f, 1.f, false, 0.45, 0.55},
        {0.5f, 2.f, false, 0.2, 0.3},
        {1.0f, 0.5f, false, 1.9, 2.1},
        {0.5f, 1.f, true, 3.0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch << " loop " << c.loop);
        auto* s = Source("S", Tone("tone", c.length));
        s->pitch = c.pitch;
        s->loop = c.loop;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        Seconds(c.stillPlayingAt);
        EXPECT_TRUE(s->isPlaying());
        if (c.stoppedAt > 0) {
            Seconds(c.stoppedAt - c.stillPlayingAt);
            EXPECT_FALSE(s->isPlaying());
            EXPECT_FLOAT_EQ(s->time(), 0.f);
            EXPECT_TRUE(voices_.Live().empty());
        } else {
            EXPECT_LT(s->time(), c.length);
        }
        DestroyImmediate(s->gameObject());
    }
}

TEST_F(AudioSourceTest, TimeScaleZeroDoesNotHoldSoundButPauseDoes) {
    auto* s = Source("S", Tone("tone", 1.f));
    s->Play();
    Time::SetTimeScale(0.f);
    Seconds(0.5);
    EXPECT_NEAR(s->time(), 0.5f, 0.02f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frames(1);
    EXPECT_TRUE(voices_.Live().empty());
    Seconds(2.0);
    EXPECT_NEAR(s->time(), 0.5f, 0.02f);
    s->UnPause();
    Frames(1);
    ASSERT_EQ(voices_.Live().size(), 1u);
    EXPECT_NEAR(voices_.Live()[0]->offset, 0.5, 0.02);  // the voice resumes where it was
    Seconds(0.6);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapTheClipAtScaledVolumeAndKeepTheSourcePlaying) {
    auto* s = Source("S", Tone("music", 0.2f));
    s->volume = 0.8f;
    s->Play();
    s->PlayOneShot(Tone("ping", 0.5f), 0.5f);
    s->PlayOneShot(Tone("ping", 0.5f), 1.f);
    Frames(1);
    auto live = voices_.Live();
    ASSERT_EQ(live.size(), 3u);
    std::multiset<float> gains;
    for (auto* v : live) gains.insert(v->params.gain);
    EXPECT_EQ(gains, (std::multiset<float>{0.4f, 0.8f, 0.8f}));
    Seconds(0.3);  // the clip has ended, the one-shots go on
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(voices_.Live().size(), 2u);
    Seconds(0.3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(voices_.Live().empty());
}

TEST_F(AudioSourceTest, MuteSilencesWithoutStopping) {
    auto* s = Source("S", Tone("tone", 1.f));
    s->Play();
    Frames(1);
    s->mute = true;
    Frames(1);
    ASSERT_EQ(voices_.Live().size(), 1u);
    EXPECT_EQ(voices_.Live()[0]->params.gain, 0.f);
    EXPECT_TRUE(s->isPlaying());
    s->mute = false;
    Frames(1);
    EXPECT_EQ(voices_.Live()[0]->params.gain, 1.f);
}

TEST_F(AudioSourceTest, SpatialBlendPansAndAttenuatesFromTheListener) {
    auto* ear = Make("Ear");
    ear->AddComponent<AudioListener>();
    ear->transform()->SetEulerAngles({0, 90, 0});  // looking along +x: +x is ahead, +z is to the left
    struct Case {
        Vector3 position;
        float blend;
        float gain;
        Vector3 direction;
    };
    const Case cases[] = {
        {{0, 0, 4}, 0.f, 1.f, {0, 0, 0}},        // 2D: no direction, no fall-off
        {{0, 0, 4}, 1.f, 0.25f, {-1, 0, 0}},     // 3D: left of the listener, 1/distance
        {{0, 0, 0.5f}, 1.f, 1.f, {-1, 0, 0}},    // inside min distance: full volume
        {{3, 0, 0}, 1.f, 1.f / 3.f, {0, 0, 1}},  // straight ahead
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << " at " << c.position.x << "," << c.position.z);
        auto* s = Source("S", Tone("tone", 1.f));
        s->spatialBlend = c.blend;
        s->transform()->SetPosition(c.position);
        s->Play();
        Frames(1);
        auto live = voices_.Live();
        ASSERT_EQ(live.size(), 1u);
        EXPECT_NEAR(live[0]->params.gain, c.gain, 1e-4f);
        EXPECT_TRUE(Approximately(live[0]->params.direction, c.direction, 1e-4f));
        DestroyImmediate(s->gameObject());
        EXPECT_TRUE(voices_.Live().empty());
    }
}

TEST_F(AudioSourceTest, PriorityDecidesWhoKeepsAVoiceWhenTheBudgetIsFull) {
    AudioSystem::Get(rt()).SetMaxVoices(1);
    auto* effect = Source("Effect", Tone("effect", 0.3f));
    effect->priority = 10;
    auto* music = Source("Music", Tone("music", 2.f));
    music->priority = 200;
    music->Play();
    effect->Play();
    Frames(1);
    ASSERT_EQ(voices_.Live().size(), 1u);
    EXPECT_EQ(voices_.Live()[0]->clip, "effect");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->isVirtual());
    Seconds(0.4);  // the effect has ended; the music takes the voice where it has got to
    ASSERT_EQ(voices_.Live().size(), 1u);
    EXPECT_EQ(voices_.Live()[0]->clip, "music");
    EXPECT_GT(voices_.Live()[0]->offset, 0.29);
    EXPECT_FALSE(music->isVirtual());
}

TEST_F(AudioSourceTest, AssigningAnotherClipStopsThePlayingOne) {
    auto* s = Source("S", Tone("a", 1.f));
    s->Play();
    Frames(1);
    s->clip = Tone("b", 1.f);
    EXPECT_FALSE(s->isPlaying());
    Frames(1);
    EXPECT_TRUE(voices_.Live().empty());
    s->Play();
    Frames(1);
    ASSERT_EQ(voices_.Live().size(), 1u);
    EXPECT_EQ(voices_.Live()[0]->clip, "b");
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectFirstBecomesActive) {
    auto* go = Make("Auto");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Tone("tone", 1.f);
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false);  // deactivation stops it
    EXPECT_FALSE(s->isPlaying());
    Frames(1);
    EXPECT_TRUE(voices_.Live().empty());
}

TEST_F(AudioSourceTest, PlayOnADisabledSourceWarnsAndPlaysNothing) {
    auto* s = Source("S", Tone("tone", 1.f));
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log_.Contains("Can not play a disabled audio source"));
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceStopsItsVoiceAtTheEndOfTheFrame) {
    auto* s = Source("S", Tone("tone", 5.f));
    s->Play();
    Frames(1);
    Destroy(s->gameObject());
    EXPECT_EQ(voices_.Live().size(), 1u);
    Frames(1);
    EXPECT_TRUE(voices_.Live().empty());
    EXPECT_EQ(AudioSystem::Get(rt()).trackedSourceCount(), 0u);
}

TEST_F(AudioSourceTest, TimeSetWhileStoppedIsWhereTheNextPlayStarts) {
    auto* s = Source("S", Tone("tone", 2.f));
    s->SetTime(1.5f);
    s->Play();
    Frames(1);
    ASSERT_EQ(voices_.Live().size(), 1u);
    EXPECT_DOUBLE_EQ(voices_.Live()[0]->offset, 1.5);
    Seconds(0.6);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSystemSelection, NullBackendIsTheDefaultAndSaysSoOnce) {
    LogCapture log;
    Runtime runtime;
    auto& sys = AudioSystem::Get(runtime);
    EXPECT_EQ(&sys, &AudioSystem::Get(runtime));
    EXPECT_EQ(sys.backend().name(), "null");
    EXPECT_EQ(log.Count("Audio: null backend"), 1);
    EXPECT_FALSE(log.HasErrors());
}

TEST(AudioSystemSelection, DeviceRequestFallsBackToSilenceWithoutError) {
    LogCapture log;
    auto backend = CreateAudioBackend(AudioBackendKind::Device);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(log.HasErrors());
}
