// Plays through the panels of a headless run by object paths, as a tester's script does.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include "ScriptedRun.hpp"
#include <sys/wait.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class PanelRunTest : public WyrmTest::ScriptedRun {
protected:
    PanelRunTest() : ScriptedRun("wyrm-panels") {}
};

bool Has(const json& panels, const std::string& path) {
    for (auto& p : panels)
        if (p == path) return true;
    return false;
}

}  // namespace

TEST_F(PanelRunTest, MainPanelThenPlayThenSettingPanelByPaths) {
    const json script = json::array({
        {{"at", 3.0}, {"dump", P("main.json")}},
        {{"at", 3.05}, {"screenshot", P("main.png")}},
        {{"at", 3.1}, {"drag", "Canvas/GamePanel/Joystick"}, {"from", {0, -300}}, {"to", {160, -300}}, {"hold", true}},
        {{"at", 3.6}, {"release", true}},
        {{"at", 4.5}, {"dump", P("play.json")}},
        {{"at", 4.6}, {"click", "Canvas/TopPanel/SettingBtnGO"}},
        {{"at", 4.8}, {"toggle", "Canvas/SettingPanel/Card/VibrationToggleRow/VibrationToggle"}, {"value", false}},
        {{"at", 5.0}, {"dump", P("setting.json")}},
        {{"at", 6.0}, {"dump", P("paused.json")}},
        {{"at", 6.1}, {"click", "Canvas/SettingPanel/Card/BtnEvent_Close"}},
        {{"at", 6.5}, {"dump", P("resumed.json")}},
    });
    ASSERT_EQ(Run("--seconds 7 --lang en", script), 0) << std::ifstream(dir / "err.txt").rdbuf();

    EXPECT_GT(fs::file_size(dir / "main.png"), 0u) << "a headless screenshot is a blank frame, still written";
    json main = Dump("main.json");
    EXPECT_EQ(main["gameState"], "LoadedLevel");
    EXPECT_TRUE(Has(main["panels"], "Canvas/MainPanel"));
    EXPECT_TRUE(Has(main["panels"], "Canvas/TopPanel"));
    EXPECT_FALSE(Has(main["panels"], "Canvas/LoadingPanel")) << "the cover goes once the level is built";
    EXPECT_EQ(main["ui"]["Canvas/MainPanel/LevelLadder/LevelNode1/Text"]["text"], "1");
    EXPECT_EQ(main["ui"]["Canvas/MainPanel/BtnEvent_AdsAddNode/AddNodeText"]["text"], "10");
    EXPECT_EQ(main["ui"]["Canvas/MainPanel/StartHint/HintText"]["text"], "Drag to start");

    json play = Dump("play.json");
    EXPECT_EQ(play["gameState"], "Playing");
    EXPECT_FALSE(Has(play["panels"], "Canvas/MainPanel"));
    const std::string len = play["ui"]["Canvas/GamePanel/GamePlayingGO/LengthPill/NumText"]["text"];
    EXPECT_EQ(len.substr(len.size() - 2), " m");
    EXPECT_EQ(play["ui"]["Canvas/GamePanel/GamePlayingGO/LevelBar/LevelBadge/LevelText"]["text"], "1");

    json setting = Dump("setting.json");
    EXPECT_TRUE(Has(setting["panels"], "Canvas/SettingPanel"));
    EXPECT_EQ(setting["timeScale"], 0.0);
    EXPECT_EQ(setting["player"]["IsVibration"], false);
    json paused = Dump("paused.json");
    EXPECT_EQ(paused["time"]["game"], setting["time"]["game"]) << "game time stands still while the panel is open";

    json resumed = Dump("resumed.json");
    EXPECT_FALSE(Has(resumed["panels"], "Canvas/SettingPanel"));
    EXPECT_EQ(resumed["timeScale"], 1.0);
    EXPECT_EQ(resumed["gameState"], "Playing");
}

TEST_F(PanelRunTest, ChineseLabelsAndTheDebugJumpToLevelSeven) {
    const json script = json::array({
        {{"at", 3.0}, {"click", "Canvas/DebugPanel/BtnEvent_OpenOrClosePanel"}},
        {{"at", 3.1}, {"type", "Canvas/DebugPanel/PanelGO/LevelInput"}, {"text", "7"}},
        {{"at", 3.2}, {"click", "Canvas/DebugPanel/PanelGO/BtnEvent_JumpLevel"}},
        {{"at", 3.3}, {"click", "Canvas/DebugPanel/BtnEvent_OpenOrClosePanel"}},
        {{"at", 7.0}, {"dump", P("jumped.json")}},
    });
    ASSERT_EQ(Run("--seconds 7.5 --lang zh-Hans --debug", script), 0) << std::ifstream(dir / "err.txt").rdbuf();
    json d = Dump("jumped.json");
    EXPECT_EQ(d["player"]["Level"], 6);
    EXPECT_EQ(d["gameState"], "LoadedLevel");
    EXPECT_EQ(d["ui"]["Canvas/MainPanel/LevelLadder/LevelNode1/Text"]["text"], "6");
    EXPECT_EQ(d["ui"]["Canvas/MainPanel/StartHint/HintText"]["text"], "滑动屏幕开始");
    EXPECT_FALSE(d["ui"].contains("Canvas/GamePanel/GamePlayingGO/LevelBar/LevelBadge/LevelText"))
        << "the level bar shows only while playing";
}
