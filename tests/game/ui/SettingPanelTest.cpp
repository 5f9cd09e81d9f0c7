#include "engine/audio/Audio.hpp"
#include "game/ui/MainPanel.hpp"
#include "game/ui/SettingPanel.hpp"
#include "tests/game/ui/PanelFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {
class SettingPanelTest : public WyrmTest::PanelFixture {
protected:
    // The newest one-shot of the button clip and whether it was muted.
    AudioSource* LastClick() const {
        AudioSource* last = nullptr;
        for (auto* s : audio->gameObject()->GetComponentsInChildren<AudioSource>(true))
            if (s->clip && s->clip->name() == "Button" && s->isPlaying()) last = s;
        return last;
    }
};
}  // namespace

TEST_F(SettingPanelTest, OpenPausesTheGameAndAnyCloseResumes) {
    Build();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f) << "hidden at start";
    ui->OpenUI<MainPanel>();
    Tap("Canvas/TopPanel/SettingBtnGO");
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
    const double before = Time::time();
    Frames(10);
    EXPECT_DOUBLE_EQ(Time::time(), before) << "game time stands still";
    Tap("Canvas/SettingPanel/Card/BtnEvent_Close");
    EXPECT_FALSE(ui->GetUI<SettingPanel>()->IsOpened());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    ui->OpenUI<SettingPanel>();
    ui->GetUI<SettingPanel>()->OnOff();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

TEST_F(SettingPanelTest, FirstShowingTakesTheStoredSwitchesThroughTheHandlers) {
    Build(false, true);
    DataManager::PlayerData->IsAudio = false;
    DataManager::PlayerData->IsVibration = true;
    SettingPanel* sp = ui->OpenUI<SettingPanel>();
    Frames(1);
    EXPECT_FALSE(sp->AudioToggle->isOn());
    EXPECT_TRUE(sp->VibrationToggle->isOn());
    EXPECT_TRUE(audio->Mute()) << "the audio handler ran for the changed toggle";
}

TEST_F(SettingPanelTest, SoundOffMutesBeforeItsClickAndSoundOnUnmutesBeforeIt) {
    Build(false, true);
    DataManager::PlayerData->IsAudio = true;
    DataManager::PlayerData->IsVibration = true;
    SettingPanel* sp = ui->OpenUI<SettingPanel>();
    Frames(1);
    ASSERT_TRUE(sp->AudioToggle->isOn());

    Tap("Canvas/SettingPanel/Card/AudioToggleRow/AudioToggle");
    EXPECT_FALSE(DataManager::PlayerData->IsAudio);
    ASSERT_NE(LastClick(), nullptr);
    EXPECT_TRUE(LastClick()->mute) << "switching sound off clicks silently";

    Tap("Canvas/SettingPanel/Card/AudioToggleRow/AudioToggle");
    EXPECT_TRUE(DataManager::PlayerData->IsAudio);
    EXPECT_FALSE(LastClick()->mute);

    Seconds(0.0);
    Tap("Canvas/SettingPanel/Card/VibrationToggleRow/VibrationToggle");
    EXPECT_FALSE(DataManager::PlayerData->IsVibration);
    ASSERT_NE(LastClick(), nullptr) << "the vibration switch always clicks";
    EXPECT_NE(store_->GetString("Wyrmpath_PlayerData").find("\"IsVibration\":false"), std::string::npos);
}
