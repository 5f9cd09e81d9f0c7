#include <string>
#include <vector>
#include "engine/audio/Audio.hpp"
#include "support/EngineFixture.hpp"
#include "toolkit/audio/AudioModule.hpp"

using namespace Engine;
using namespace TarnTools;
using WyrmTest::EngineFixture;

namespace {

std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
    std::vector<float> s(size_t(seconds * 8000), 0.25f);
    return AudioClip::FromFloat(name, 1, 8000, s);
}

class TarnAudioModuleTest : public EngineFixture {
protected:
    TarnAudioModuleTest() {
        // A template, as the scene authors the module; its defaults are seen by initialization.
        auto prefab = rt().resources().RegisterTemplate("Test/Audio", [this](GameObject& root) {
            auto* m = root.AddComponent<TarnAudioModule>();
            if (author_) author_(*m);
        });
        prefab_ = prefab;
    }
    TarnAudioModule* Module(std::function<void(TarnAudioModule&)> author = {}) {
        author_ = std::move(author);
        return Instantiate(prefab_)->GetComponent<TarnAudioModule>();
    }
    static AudioSource* Child(TarnAudioModule* m, const std::string& name) {
        Transform* t = m->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<AudioSource>() : nullptr;
    }
    static std::vector<AudioSource*> Pool(TarnAudioModule* m) {
        std::vector<AudioSource*> out;
        for (auto& c : m->gameObject()->children())
            if (c->name() == "MultipleAudio" && !c->destroying()) out.push_back(c->GetComponent<AudioSource>());
        return out;
    }

    std::function<void(TarnAudioModule&)> author_;
    Prefab prefab_;
    std::shared_ptr<AudioClip> music_ = Tone("music", 10.f);
    std::shared_ptr<AudioClip> shortA_ = Tone("a", 0.3f);
    std::shared_ptr<AudioClip> longB_ = Tone("b", 5.f);
};

}  // namespace

TEST_F(TarnAudioModuleTest, CreationMakesThreeFixedSourcesWithTheChannelDefaults) {
    auto* m = Module();
    EXPECT_EQ(log_.Count("音频模块初始化"), 1);
    std::vector<std::string> names;
    for (auto& c : m->gameObject()->children()) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"BackgroundSource", "SingleSource", "OneShootSource"}));
    struct Case {
        const char* name;
        int priority;
        float volume;
        bool loop;
    };
    for (const Case& c : {Case{"BackgroundSource", 0, 0.6f, true}, Case{"SingleSource", 10, 1.f, false},
                          Case{"OneShootSource", 40, 1.f, false}}) {
        SCOPED_TRACE(c.name);
        AudioSource* s = Child(m, c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->priority, c.priority);
        EXPECT_FLOAT_EQ(s->volume, c.volume);
        EXPECT_EQ(s->loop, c.loop);
        EXPECT_FALSE(s->playOnAwake);
        EXPECT_FALSE(s->mute);
        EXPECT_FLOAT_EQ(s->pitch, 1.f);
        EXPECT_FLOAT_EQ(s->spatialBlend, 0.f);
        EXPECT_FALSE(s->isPlaying());
    }
    EXPECT_EQ(m->MultiplePriority(), 20);
    EXPECT_EQ(m->WorldPriority(), 30);
}

TEST_F(TarnAudioModuleTest, AuthoredDefaultsReachTheSourcesAtCreation) {
    auto* m = Module([](TarnAudioModule& a) {
        a.MuteDefault = true;
        a.BackgroundVolumeDefault = 0.3f;
        a.SinglePriorityDefault = 5;
        a.OneShootVolumeDefault = 0.7f;
        a.MultipleVolumeDefault = 0.4f;
    });
    EXPECT_TRUE(m->Mute());
    EXPECT_FLOAT_EQ(Child(m, "BackgroundSource")->volume, 0.3f);
    EXPECT_EQ(Child(m, "SingleSource")->priority, 5);
    EXPECT_FLOAT_EQ(Child(m, "OneShootSource")->volume, 0.7f);
    for (const char* n : {"BackgroundSource", "SingleSource", "OneShootSource"}) EXPECT_TRUE(Child(m, n)->mute) << n;
    m->PlayMultipleSound(shortA_, false, 1.f);
    ASSERT_EQ(Pool(m).size(), 1u);
    EXPECT_FLOAT_EQ(Pool(m)[0]->volume, 0.4f);
    EXPECT_TRUE(Pool(m)[0]->mute);
}

TEST_F(TarnAudioModuleTest, MuteSetBeforeCreationIsIgnored) {
    auto* go = Make("Module");
    go->SetActive(false);
    auto* m = go->AddComponent<TarnAudioModule>();
    m->SetMute(true);
    m->PlayMultipleSound(shortA_, false, 1.f);
    go->SetActive(true);
    EXPECT_FALSE(m->Mute());
    EXPECT_FALSE(Child(m, "BackgroundSource")->mute);
    EXPECT_TRUE(Pool(m).empty());
}

TEST_F(TarnAudioModuleTest, PoolReusesAnIdleSourceOnceAndGrowsForTheSecondCallOfTheSameFrame) {
    auto* m = Module();
    m->PlayMultipleSound(shortA_, false, 1.f);
    AudioSource* first = Pool(m).at(0);
    Seconds(0.5);  // a has ended: the pool holds one idle source
    ASSERT_FALSE(first->isPlaying());
    m->PlayMultipleSound(longB_, false, 1.5f);
    m->PlayMultipleSound(shortA_, true, 1.f);
    auto pool = Pool(m);
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool[0], first);
    EXPECT_EQ(pool[0]->clip, longB_);
    EXPECT_FLOAT_EQ(pool[0]->pitch, 1.5f);
    EXPECT_EQ(pool[1]->clip, shortA_);
    EXPECT_TRUE(pool[1]->loop);
    EXPECT_TRUE(pool[0]->isPlaying() && pool[1]->isPlaying());
    EXPECT_EQ(pool[1]->priority, 20);
    EXPECT_FLOAT_EQ(pool[1]->spatialBlend, 0.f);
    EXPECT_EQ(m->MultiplePriority(), 20);
}

TEST_F(TarnAudioModuleTest, MultipleVolumeAndPriorityReachExistingAndLaterPoolSources) {
    auto* m = Module();
    m->PlayMultipleSound(longB_, false, 1.f);
    m->PlayMultipleSound(longB_, false, 1.f);
    m->SetMultipleVolume(0.5f);
    m->SetMultiplePriority(77);
    m->PlayMultipleSound(longB_, false, 1.f);
    auto pool = Pool(m);
    ASSERT_EQ(pool.size(), 3u);
    for (auto* s : pool) {
        EXPECT_FLOAT_EQ(s->volume, 0.5f);
        EXPECT_EQ(s->priority, 77);
    }
    // Playing again does not touch a pool source's volume.
    pool[0]->volume = 0.9f;
    m->StopAllMultipleSound();
    m->PlayMultipleSound(shortA_, false, 1.f);
    EXPECT_FLOAT_EQ(pool[0]->volume, 0.9f);
}

TEST_F(TarnAudioModuleTest, VolumeSettersCompareApproximatelyAndPushOnlyChanges) {
    auto* m = Module();
    AudioSource* bg = Child(m, "BackgroundSource");
    bg->volume = 0.2f;                     // a value the module does not know about
    m->SetBackgroundVolume(0.6f + 1e-8f);  // approximately the current 0.6: nothing happens
    EXPECT_FLOAT_EQ(bg->volume, 0.2f);
    m->SetBackgroundVolume(0.61f);
    EXPECT_FLOAT_EQ(bg->volume, 0.61f);
    EXPECT_FLOAT_EQ(m->BackgroundVolume(), 0.61f);
}

TEST_F(TarnAudioModuleTest, MuteReachesEverySourceAndLaterOnesButAnUnchangedValueDoesNothing) {
    auto* m = Module();
    auto* target = Make("Target");
    m->PlayMultipleSound(longB_, false, 1.f);
    m->PlayWorldSound(target, longB_, false, 1.f);
    AudioSource* bg = Child(m, "BackgroundSource");
    bg->mute = true;
    m->SetMute(false);  // already false: not pushed
    EXPECT_TRUE(bg->mute);
    bg->mute = false;

    m->SetMute(true);
    std::vector<AudioSource*> all = {bg, Child(m, "SingleSource"), Child(m, "OneShootSource"), Pool(m)[0],
                                     target->GetComponent<AudioSource>()};
    for (auto* s : all) EXPECT_TRUE(s->mute) << s->gameObject()->name();
    m->PlayMultipleSound(longB_, false, 1.f);
    auto* other = Make("Other");
    m->PlayWorldSound(other, longB_, false, 1.f);
    EXPECT_TRUE(Pool(m).at(1)->mute);
    EXPECT_TRUE(other->GetComponent<AudioSource>()->mute);
    EXPECT_TRUE(Pool(m).at(1)->isPlaying());  // muted sounds still play
}

TEST_F(TarnAudioModuleTest, GradualPauseFadesOutOverTwoSecondsThenPausesAtFullVolume) {
    auto* m = Module();
    AudioSource* bg = Child(m, "BackgroundSource");
    m->PlayBackgroundMusic(music_, true, 1.f);
    m->PauseBackgroundMusic(true);
    Seconds(1.0);
    EXPECT_TRUE(m->IsBackgroundPlaying());
    EXPECT_GT(bg->volume, 0.f);
    EXPECT_LT(bg->volume, 0.6f);
    Seconds(1.05);
    EXPECT_FALSE(m->IsBackgroundPlaying());
    EXPECT_TRUE(bg->isPaused());
    EXPECT_FLOAT_EQ(bg->volume, 0.6f);
    m->ResumeBackgroundMusic(false);
    EXPECT_TRUE(m->IsBackgroundPlaying());
    EXPECT_FLOAT_EQ(bg->volume, 0.6f);
}

TEST_F(TarnAudioModuleTest, ANewPlayKillsTheFadeOfAGradualPause) {
    auto* m = Module();
    AudioSource* bg = Child(m, "BackgroundSource");
    m->PlayBackgroundMusic(music_, true, 1.f);
    Seconds(1.0);
    m->PauseBackgroundMusic(true);
    Frames(10);
    m->PlayBackgroundMusic(music_, true, 1.f);
    EXPECT_LT(bg->time(), 0.01f);  // restarted from the beginning
    EXPECT_FLOAT_EQ(bg->volume, 0.6f);
    Seconds(2.5);
    EXPECT_TRUE(m->IsBackgroundPlaying());
    EXPECT_FLOAT_EQ(bg->volume, 0.6f);
}

TEST_F(TarnAudioModuleTest, GradualResumeRisesFromSilenceToTheChannelVolumeOverTwoSeconds) {
    auto* m = Module();
    m->SetSingleVolume(0.8f);
    struct Channel {
        const char* source;
        float volume;
        std::function<void()> play, pause, resume;
        std::function<bool()> playing;
    };
    const Channel channels[] = {
        {"BackgroundSource", 0.6f, [&] { m->PlayBackgroundMusic(music_, true, 1.f); },
         [&] { m->PauseBackgroundMusic(false); }, [&] { m->ResumeBackgroundMusic(true); },
         [&] { return m->IsBackgroundPlaying(); }},
        {"SingleSource", 0.8f, [&] { m->PlaySingleSound(longB_, false, 1.f); }, [&] { m->PauseSingleSound(false); },
         [&] { m->ResumeSingleSound(true); }, [&] { return m->IsSinglePlaying(); }},
    };
    for (const auto& c : channels) {
        SCOPED_TRACE(c.source);
        AudioSource* s = Child(m, c.source);
        c.play();
        c.pause();
        EXPECT_FALSE(c.playing());
        EXPECT_FLOAT_EQ(s->volume, c.volume);
        c.resume();
        EXPECT_TRUE(c.playing());
        EXPECT_FLOAT_EQ(s->volume, 0.f);
        float previous = 0.f;
        for (int step = 0; step < 4; ++step) {
            Seconds(0.5);
            EXPECT_GT(s->volume, previous);
            previous = s->volume;
        }
        Frames(3);
        EXPECT_FLOAT_EQ(s->volume, c.volume);
        EXPECT_TRUE(c.playing());
    }
}

TEST_F(TarnAudioModuleTest, StopKillsAFadeSoTheVolumeStaysWhereItWas) {
    auto* m = Module();
    AudioSource* bg = Child(m, "BackgroundSource");
    m->PlayBackgroundMusic(music_, true, 1.f);
    m->PauseBackgroundMusic(true);
    Seconds(1.0);
    float atStop = bg->volume;
    m->StopBackgroundMusic();
    Seconds(1.5);
    EXPECT_FALSE(bg->isPlaying());
    EXPECT_FALSE(bg->isPaused());
    EXPECT_FLOAT_EQ(bg->volume, atStop);
}

TEST_F(TarnAudioModuleTest, ASingleSoundReplacesThePreviousOne) {
    auto* m = Module();
    m->PlaySingleSound(longB_, true, 1.f);
    Seconds(1.0);
    m->PlaySingleSound(shortA_, false, 2.f);
    AudioSource* single = Child(m, "SingleSource");
    EXPECT_EQ(single->clip, shortA_);
    EXPECT_FALSE(single->loop);
    EXPECT_FLOAT_EQ(single->pitch, 2.f);
    EXPECT_LT(single->time(), 0.01f);
    Seconds(0.25);
    EXPECT_FALSE(m->IsSinglePlaying());
}

TEST_F(TarnAudioModuleTest, ClearingIdlePoolSourcesKeepsOnlyThePlayingOnes) {
    auto* m = Module();
    for (int i = 0; i < 3; ++i) m->PlayMultipleSound(i == 1 ? longB_ : shortA_, false, 1.f);
    auto before = Pool(m);
    Seconds(0.5);  // [idle, playing, idle]
    m->ClearIdleMultipleAudioSource();
    Frames(1);
    auto after = Pool(m);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], before[1]);
    // The cleared sources are gone from the list too: the next sound takes a new source.
    m->PlayMultipleSound(shortA_, false, 1.f);
    EXPECT_EQ(Pool(m).size(), 2u);
}

TEST_F(TarnAudioModuleTest, StopMultipleSoundStopsOnlyThatClip) {
    auto* m = Module();
    m->PlayMultipleSound(longB_, true, 1.f);
    m->PlayMultipleSound(music_, true, 1.f);
    m->PlayMultipleSound(longB_, true, 1.f);
    m->StopMultipleSound(longB_);
    auto pool = Pool(m);
    EXPECT_FALSE(pool[0]->isPlaying());
    EXPECT_TRUE(pool[1]->isPlaying());
    EXPECT_FALSE(pool[2]->isPlaying());
    m->StopAllMultipleSound();
    EXPECT_FALSE(pool[1]->isPlaying());
}

TEST_F(TarnAudioModuleTest, WorldSoundsKeepOneSourcePerTarget) {
    auto* m = Module();
    m->SetWorldVolume(0.7f);
    auto* a = Make("A");
    auto* b = Make("B");
    Ref<GameObject> bRef(b);
    m->PlayWorldSound(a, longB_, false, 1.2f);
    AudioSource* onA = a->GetComponent<AudioSource>();
    ASSERT_NE(onA, nullptr);
    EXPECT_FLOAT_EQ(onA->spatialBlend, 1.f);
    EXPECT_EQ(onA->priority, 30);
    EXPECT_FLOAT_EQ(onA->volume, 0.7f);
    EXPECT_FLOAT_EQ(onA->pitch, 1.2f);
    onA->volume = 0.1f;
    m->PlayWorldSound(a, shortA_, true, 1.f);
    EXPECT_EQ(a->GetComponents<AudioSource>().size(), 1u);
    EXPECT_EQ(onA->clip, shortA_);
    EXPECT_FLOAT_EQ(onA->volume, 0.7f);  // reset to the world volume on reuse
    EXPECT_TRUE(onA->loop);
    m->PlayWorldSound(b, shortA_, false, 1.f);
    EXPECT_EQ(b->GetComponents<AudioSource>().size(), 1u);
    EXPECT_TRUE(b->GetComponent<AudioSource>()->isPlaying());
    m->SetWorldVolume(0.3f);
    EXPECT_FLOAT_EQ(onA->volume, 0.3f);
    EXPECT_FLOAT_EQ(b->GetComponent<AudioSource>()->volume, 0.3f);
}

TEST_F(TarnAudioModuleTest, WorldSoundPauseResumeStopAndClearWorkPerTarget) {
    auto* m = Module();
    auto* a = Make("A");
    auto* b = Make("B");
    Ref<GameObject> bRef(b);
    m->PlayWorldSound(a, longB_, true, 1.f);
    m->PlayWorldSound(b, shortA_, false, 1.f);
    m->PauseWorldSound(a, false);
    EXPECT_TRUE(a->GetComponent<AudioSource>()->isPaused());
    m->ResumeWorldSound(a, true);
    EXPECT_FLOAT_EQ(a->GetComponent<AudioSource>()->volume, 0.f);
    Seconds(2.1);
    EXPECT_FLOAT_EQ(a->GetComponent<AudioSource>()->volume, 1.f);
    // b has ended: clearing removes its source but not b itself, and keeps a's.
    m->ClearIdleWorldAudioSource();
    Frames(1);
    EXPECT_EQ(b->GetComponent<AudioSource>(), nullptr);
    EXPECT_TRUE(bRef.alive());
    EXPECT_NE(a->GetComponent<AudioSource>(), nullptr);
    m->StopAllWorldSound();
    EXPECT_FALSE(a->GetComponent<AudioSource>()->isPlaying());
    // A target that died leaves no trace: another target plays fine.
    DestroyImmediate(a);
    auto* c = Make("C");
    m->PlayWorldSound(c, shortA_, false, 1.f);
    m->SetWorldVolume(0.2f);
    EXPECT_FLOAT_EQ(c->GetComponent<AudioSource>()->volume, 0.2f);
}

TEST_F(TarnAudioModuleTest, OneShotsOverlapOnTheOneShotSource) {
    auto* m = Module();
    m->PlayOneShoot(shortA_, 0.5f);
    Seconds(0.2);
    m->PlayOneShoot(shortA_, 1.f);
    AudioSource* s = Child(m, "OneShootSource");
    EXPECT_TRUE(s->isPlaying());
    Seconds(0.2);  // the first has ended, the second goes on
    EXPECT_TRUE(s->isPlaying());
    Seconds(0.2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(TarnAudioModuleTest, MissingClipsAndTargetsAreIgnoredSilently) {
    auto* m = Module();
    auto* target = Make("Target");
    log_.Clear();
    const std::vector<std::function<void()>> calls = {
        [&] { m->PlayBackgroundMusic(nullptr, true, 1.f); },
        [&] { m->PlaySingleSound(nullptr, false, 1.f); },
        [&] { m->PlayMultipleSound(nullptr, false, 1.f); },
        [&] { m->StopMultipleSound(nullptr); },
        [&] { m->PlayWorldSound(nullptr, shortA_, false, 1.f); },
        [&] { m->PlayWorldSound(target, nullptr, false, 1.f); },
        [&] { m->PauseWorldSound(target, true); },
        [&] { m->ResumeWorldSound(nullptr, true); },
        [&] { m->StopWorldSound(target); },
        [&] { m->PlayOneShoot(nullptr, 1.f); },
    };
    for (auto& call : calls) call();
    Frames(1);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_TRUE(Pool(m).empty());
    EXPECT_EQ(target->GetComponent<AudioSource>(), nullptr);
    EXPECT_FALSE(m->IsBackgroundPlaying());
    EXPECT_FALSE(m->IsSinglePlaying());
}

TEST(AudioToolkitTest, SourcesAreMadeSilentUntilPlayedAtZeroLocalPlacement) {
    Log::SetEchoToStderr(false);
    Runtime runtime;
    auto* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({5, 0, 0});
    AudioSource* made = AudioToolkit::CreateAudioSource("Made", 3, 0.4f, 1.5f, 0.5f, true, parent->transform());
    EXPECT_EQ(made->gameObject()->name(), "Made");
    EXPECT_EQ(made->transform()->parent(), parent->transform());
    EXPECT_TRUE(Approximately(made->transform()->position(), Vector3{5, 0, 0}));
    EXPECT_FALSE(made->playOnAwake);
    EXPECT_EQ(made->priority, 3);
    EXPECT_FLOAT_EQ(made->volume, 0.4f);
    EXPECT_FLOAT_EQ(made->pitch, 1.5f);
    EXPECT_FLOAT_EQ(made->spatialBlend, 0.5f);
    EXPECT_TRUE(made->mute);
    AudioSource* plain = AudioToolkit::AttachAudioSource(parent);
    EXPECT_EQ(plain->gameObject(), parent);
    EXPECT_FALSE(plain->playOnAwake);
    EXPECT_FLOAT_EQ(plain->pitch, 1.f);
    EXPECT_FLOAT_EQ(plain->spatialBlend, 0.f);
    EXPECT_EQ(AudioToolkit::AttachAudioSource(nullptr, 1, 1.f, 1.f, 1.f, false), nullptr);
    EXPECT_EQ(AudioToolkit::CreateAudioSource("Root", nullptr)->transform()->parent(), nullptr);
}
