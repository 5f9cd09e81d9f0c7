#include "engine/io/SettingsStore.hpp"
#include "game/ui/DebugPanel.hpp"
#include "tests/game/ui/PanelFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {
class DebugPanelTest : public WyrmTest::PanelFixture {};
}  // namespace

TEST_F(DebugPanelTest, HiddenWithoutTheDebugSwitch) {
    Build(false);
    EXPECT_FALSE(scene().Find("Canvas/DebugPanel", true)->activeSelf());
}

TEST_F(DebugPanelTest, JumpLoadsTheTypedLevelAndIgnoresAnythingButAPositiveWholeNumber) {
    Build(true);
    Frames(1);
    ASSERT_NE(Find("Canvas/DebugPanel/BtnEvent_OpenOrClosePanel"), nullptr);
    EXPECT_EQ(Find("Canvas/DebugPanel/PanelGO"), nullptr) << "tools start folded";
    Tap("Canvas/DebugPanel/BtnEvent_OpenOrClosePanel");
    ASSERT_NE(Find("Canvas/DebugPanel/PanelGO"), nullptr);

    struct Case {
        const char* text;
        int level;  // -1: unchanged
    };
    const Case cases[] = {{"abc", -1},         {"", -1}, {"7x", -1},  {"3.5", -1}, {"0", -1}, {"-2", -1},
                          {"99999999999", -1}, {"7", 6}, {" 12 ", 11}};
    auto* input = At<InputField>("Canvas/DebugPanel/PanelGO/LevelInput");
    ASSERT_NE(input, nullptr);
    // The field filters typing to digits; the handler must still refuse whatever text it holds.
    input->contentType = InputField::ContentType::Standard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DataManager::PlayerData->Level = 3;
        GameManager::GameState = EnumGameState::LoadedLevel;
        input->SetText(c.text);
        ui->GetUI<DebugPanel>()->BtnEvent_JumpLevel();
        if (c.level < 0) {
            EXPECT_EQ(DataManager::PlayerData->Level, 3);
            EXPECT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
        } else {
            EXPECT_EQ(DataManager::PlayerData->Level, c.level);
            EXPECT_EQ(GameManager::GameState, EnumGameState::InitLevel);
        }
    }
}

TEST_F(DebugPanelTest, CoinsAndClearingTheStore) {
    Build(true);
    Frames(1);
    Tap("Canvas/DebugPanel/BtnEvent_OpenOrClosePanel");
    Tap("Canvas/DebugPanel/PanelGO/BtnEvent_GetMoney");
    EXPECT_EQ(DataManager::PlayerData->Gold, 10000);
    EXPECT_TRUE(store_->HasKey("Wyrmpath_PlayerData"));
    Tap("Canvas/DebugPanel/PanelGO/BtnEvent_ClearData");
    EXPECT_FALSE(store_->HasKey("Wyrmpath_PlayerData"));
    EXPECT_EQ(DataManager::PlayerData->Gold, 10000) << "the record in memory stays";
    DataManager::Instance()->UpdateGold(1);
    EXPECT_TRUE(store_->HasKey("Wyrmpath_PlayerData")) << "and is written at its next change";
}
