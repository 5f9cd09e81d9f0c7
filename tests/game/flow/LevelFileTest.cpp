// A level file played on its own, and played afresh when it changes on disk.
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "content/LevelContent.hpp"
#include "content/LevelFile.hpp"
#include "content/MainScene.hpp"
#include "content/SnakeContent.hpp"
#include "engine/io/JsonFile.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/FinishArea.hpp"
#include "game/snake/PlayerController.hpp"
#include "support/GameFixture.hpp"

using namespace Wyrmpath;
using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A straight level ending at `finish`, with one wall and an item named `item`.
std::string LevelText(int finish, const std::string& item = "Blade") {
    return R"({"FinishPos": [0, 0, )" + std::to_string(finish) + R"(],
      "LevelGroundCfgs": [{"ItemName": "Ground_Start", "Position": [0, 0, -15], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]},
                          {"ItemName": "Ground_Straight_50", "Position": [0, 0, 0], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]},
                          {"ItemName": "Ground_Straight_50", "Position": [0, 0, 50], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]}],
      "LevelItemCfgs": [{"ItemName": "Wall_Two", "Position": [0, 0, 14], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1],
                         "WallNumList": [7, 2], "WallCalTypeList": ["Add", "Mult"]},
                        {"ItemName": ")" +
           item + R"(", "Position": [2.3, 0, 30], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]}]})";
}

class LevelFileTest : public WyrmTest::GameFixture {
protected:
    fs::path file = fs::temp_directory_path() / ("wyrm-level-" + std::to_string(::getpid()) + ".json");
    LevelManager* lm = nullptr;
    Content::LevelFileWatcher* watcher = nullptr;

    ~LevelFileTest() override { fs::remove(file); }

    void Write(const std::string& text) { std::ofstream(file, std::ios::trunc) << text; }

    void Start() {
        Content::RegisterContent(rt());
        auto level = Content::LoadLevelFile(file.string(), rt().resources());
        Content::SpawnWired("DataManager", [&](GameObject& go) {
            auto* dm = go.AddComponent<DataManager>();
            dm->GamePlayerCtrlData = std::make_shared<PlayerCtrlData>();
            dm->GameDataCfg = Content::PlayingOnly(GameDataConfig{}, level);
            dm->SkinCfgData = WyrmTest::TestSkins();
        });
        GameObject* snake = Instantiate(Resources::LoadTemplate(Content::kSnakePath));
        Content::SpawnWired("LevelManager", [&](GameObject& go) {
            lm = go.AddComponent<LevelManager>();
            lm->PlayerController = snake->GetComponentInChildren<PlayerController>();
            lm->FinishAreaPfb = Resources::LoadTemplate(Content::kFinishAreaPath);
        });
        GameManager::Instance();
        watcher = Content::WatchLevelFile(file.string())->GetComponent<Content::LevelFileWatcher>();
    }
    float FinishZ() const { return lm->FinishArea->transform()->position().z; }
};

}  // namespace

TEST_F(LevelFileTest, AnEditOnDiskIsPlayedWithinASecondAndABadEditIsRefused) {
    Write(LevelText(40));
    Start();
    Seconds(3);
    ASSERT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
    EXPECT_EQ(FinishZ(), 40.f);
    EXPECT_EQ(DataManager::Instance()->GameDataCfg->LevelCfgDatas.size(), 2u);

    // Bad edits are named and leave the level as it is.
    struct Bad {
        std::string text, error;
    } bad[] = {
        {"{\"FinishPos\": [0, 0,", "not valid JSON"},
        {LevelText(70, "Blade_Huge"),
         "field 'LevelItemCfgs[1].ItemName': no template 'Wyrmpath/Prefab/LevelItem/Blade_Huge'"},
    };
    for (const Bad& b : bad) {
        log_.Clear();
        Write(b.text);
        Seconds(0.5);
        EXPECT_TRUE(log_.Contains("Level file not reloaded, the level plays on as it was: " + file.string() + ": "));
        EXPECT_TRUE(log_.Contains(b.error)) << b.error;
        EXPECT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
        EXPECT_EQ(watcher->reloads(), 0);
    }

    // A good edit: read within a poll, then built afresh.
    const int loads = lm->loadCount();
    Write(LevelText(60));
    Seconds(0.5);
    EXPECT_TRUE(log_.Contains("Level file reloaded: " + file.string()));
    EXPECT_EQ(GameManager::GameState, EnumGameState::InitLevel);
    Seconds(3);
    EXPECT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
    EXPECT_EQ(FinishZ(), 60.f);
    EXPECT_EQ(lm->loadCount(), loads + 1);

    // An edit while a load is under way is built once that load has ended.
    Write(LevelText(80));
    Seconds(0.5);
    ASSERT_EQ(GameManager::GameState, EnumGameState::InitLevel);
    Write(LevelText(90));
    Seconds(6);
    EXPECT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
    EXPECT_EQ(FinishZ(), 90.f);
    EXPECT_EQ(watcher->reloads(), 3);

    // Saving the same text again (an editor's touch) builds nothing.
    log_.Clear();
    Write(LevelText(90));
    Seconds(1);
    EXPECT_FALSE(log_.Contains("Level file reloaded"));
    EXPECT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
}

TEST_F(LevelFileTest, ALevelFileIsCheckedAsTheConfiguredLevelsAre) {
    struct Case {
        std::string text, error;
    } cases[] = {
        {LevelText(40, "Tower_Round"),
         ": field 'LevelItemCfgs[1].ItemName': no template 'Wyrmpath/Prefab/LevelItem/Tower_Round'"},
        {R"({"FinishPos": [0, 0, 40], "LevelItemCfgs": [{"ItemName": "Blade", "WallNumList": [3]}]})",
         ": field 'LevelItemCfgs[0].WallNumList': this item takes no numbers (item 'Blade')"},
        {R"({"FinishPos": "far"})", ": field 'FinishPos'"},
    };
    Content::RegisterContent(rt());
    for (const Case& c : cases) {
        Write(c.text);
        try {
            Content::LoadLevelFile(file.string(), rt().resources());
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ConfigError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(file.string() + c.error, 0), 0u) << e.what();
        }
    }
}
