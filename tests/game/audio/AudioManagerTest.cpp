#include <string>
#include <vector>
#include "content/MainScene.hpp"
#include "engine/audio/Audio.hpp"
#include "game/audio/AudioManager.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;
using TarnTools::TarnAudioModule;
using WyrmTest::EngineFixture;

namespace {

const char* const kClipNames[] = {"Button", "OnOff", "Dao", "Door", "Chui", "GetGem", "Win", "Fail", "Tower"};

class AudioManagerTest : public EngineFixture {
protected:
    AudioManagerTest() {
        int n = AudioClip::RegisterFolder(rt().resources(), std::string(WYRM_SOURCE_DIR "/assets/sounds"), "Sounds/");
        EXPECT_EQ(n, 10);
        Content::SpawnWired("Audio", [&](GameObject& go) {
            module_ = go.AddComponent<TarnAudioModule>();
            am_ = go.AddComponent<AudioManager>();
            am_->AudioModule = module_;
            am_->BG = Clip("BG");
            std::shared_ptr<AudioClip>* fields[] = {&am_->Button, &am_->OnOff, &am_->Dao,  &am_->Door, &am_->Chui,
                                                    &am_->GetGem, &am_->Win,   &am_->Fail, &am_->Tower};
            for (size_t i = 0; i < 9; ++i) *fields[i] = Clip(kClipNames[i]);
        });
    }
    std::shared_ptr<AudioClip> Clip(const std::string& name) {
        return rt().resources().Load<AudioClip>("Sounds/" + name);
    }
    std::vector<AudioSource*> Pool() const {
        std::vector<AudioSource*> out;
        for (auto& c : module_->gameObject()->children())
            if (c->name() == "MultipleAudio") out.push_back(c->GetComponent<AudioSource>());
        return out;
    }
    AudioSource* Music() const {
        return module_->transform()->Find("BackgroundSource")->gameObject()->GetComponent<AudioSource>();
    }

    TarnAudioModule* module_ = nullptr;
    AudioManager* am_ = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, PublishesItselfWhileItLives) {
    EXPECT_EQ(AudioManager::Instance(), am_);
    DestroyImmediate(am_);
    EXPECT_EQ(AudioManager::Instance(), nullptr);
}

TEST_F(AudioManagerTest, EachIdentifierPlaysItsOwnClipOnceOnThePool) {
    for (int value = 0; value < 9; ++value) {
        SCOPED_TRACE(kClipNames[value]);
        am_->PlayAudio(EnumAudioType(value));
        AudioSource* s = Pool().back();
        EXPECT_EQ(s->clip->name(), kClipNames[value]);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_FALSE(s->loop);
        EXPECT_FLOAT_EQ(s->pitch, 1.f);
        Seconds(2.1);  // every effect is shorter: the next call reuses the source
    }
    EXPECT_EQ(Pool().size(), 1u);
    for (int outside : {-1, 9, 100}) am_->PlayAudio(EnumAudioType(outside));
    EXPECT_FALSE(Pool()[0]->isPlaying());
}

TEST_F(AudioManagerTest, TwoSoundsInOneFrameBothPlay) {
    am_->PlayAudio(EnumAudioType::Door);
    am_->PlayAudio(EnumAudioType::Door);
    auto pool = Pool();
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_TRUE(pool[0]->isPlaying() && pool[1]->isPlaying());
}

TEST_F(AudioManagerTest, AnEmptyClipFieldPlaysNothingAndSaysNothing) {
    am_->Dao = nullptr;
    log_.Clear();
    am_->PlayAudio(EnumAudioType::Dao);
    Frames(1);
    EXPECT_TRUE(Pool().empty());
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(AudioManagerTest, MusicFadesOutOnAWinAndRestartsFromTheBeginningForTheNextLevel) {
    am_->PlayBg(true);
    Seconds(3.0);
    EXPECT_TRUE(module_->IsBackgroundPlaying());
    EXPECT_TRUE(Music()->loop);
    module_->PauseBackgroundMusic(true);  // what the game procedure does on Win
    Seconds(1.0);
    EXPECT_TRUE(module_->IsBackgroundPlaying());
    Seconds(1.1);
    EXPECT_FALSE(module_->IsBackgroundPlaying());
    float pausedAt = Music()->time();
    EXPECT_GT(pausedAt, 4.9f);
    am_->PlayBg(true);
    EXPECT_LT(Music()->time(), 0.01f);
    EXPECT_FLOAT_EQ(Music()->volume, 0.6f);
    Seconds(2.5);
    EXPECT_TRUE(module_->IsBackgroundPlaying());
    EXPECT_FLOAT_EQ(Music()->volume, 0.6f);
    am_->PlayBg(false);
    Seconds(2.1);
    EXPECT_FALSE(module_->IsBackgroundPlaying());
}

TEST_F(AudioManagerTest, MuteSetsTheModulesMute) {
    am_->PlayAudio(EnumAudioType::Win);
    am_->Mute(true);
    EXPECT_TRUE(module_->Mute());
    EXPECT_TRUE(Pool()[0]->mute);
    EXPECT_TRUE(Music()->mute);
    am_->Mute(false);
    EXPECT_FALSE(module_->Mute());
    EXPECT_FALSE(Music()->mute);
}
