#include <filesystem>
#include <fstream>
#include "engine/io/JsonFile.hpp"
#include "game/ads/RewardTables.hpp"
#include "game/rewards/PopupTables.hpp"
#include "engine/audio/AudioClip.hpp"
#include "game/audio/AudioManager.hpp"
#include "toolkit/audio/TarnAudioModule.hpp"
#include "support/GameFixture.hpp"

using namespace Wyrmpath;
using WyrmTest::GameFixture;

namespace {
class GameManagerTest : public GameFixture {
protected:
    GameManager* gm = nullptr;
    GameManagerTest() {
        MakeDataManager();
        gm = GameManager::Instance();
    }
};
}  // namespace

TEST_F(GameManagerTest, InstanceCreatesOneNamedObjectAndLoadsTheRecords) {
    EXPECT_EQ(gm->gameObject()->name(), "GameManager");
    EXPECT_EQ(GameManager::Instance(), gm);
    EXPECT_EQ(Engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(GameManager::GameState, EnumGameState::InitGame);
    EXPECT_EQ(DataManager::PlayerStatisData->PlayDayNum, 1);
    Frames(1);  // Start: the first level begins to load
    EXPECT_EQ(GameManager::GameState, EnumGameState::InitLevel);
}

TEST_F(GameManagerTest, IgnoredRequestsChangeNothing) {
    Frames(1);
    gm->ChangeGameProcedure(EnumGameState::Win);
    EXPECT_EQ(DataManager::PlayerStatisData->TodayWinNum, 1);
    gm->ChangeGameProcedure(EnumGameState::InitGame);  // never a target, not even from Win
    EXPECT_EQ(GameManager::GameState, EnumGameState::Win);
    gm->ChangeGameProcedure(EnumGameState::Win);  // repeated: no second count, no second panel
    Seconds(1.5);
    EXPECT_EQ(DataManager::PlayerStatisData->TodayWinNum, 1);
    EXPECT_EQ(gm->showPanelCount(), 1);
}

TEST_F(GameManagerTest, ResultPanelSequenceWaitsOneSecondOfGameTime) {
    Frames(1);
    gm->GameFail();
    gm->GameFail();
    Engine::Time::SetTimeScale(0.f);
    Seconds(3);
    EXPECT_EQ(gm->showPanelCount(), 0);
    Engine::Time::SetTimeScale(1.f);
    Seconds(1.05);
    EXPECT_EQ(gm->showPanelCount(), 1);
}

TEST_F(GameManagerTest, PlayingCountsAGameEachTimeItIsEntered) {
    Frames(1);
    gm->StartGame();
    gm->StartGame();
    gm->GameFail();
    gm->StartGame();
    EXPECT_EQ(DataManager::PlayerStatisData->TodayPlayNum, 2);
    EXPECT_EQ(DataManager::PlayerStatisData->TotalPlayNum, 2);
}

TEST(ConfigRecordsTest, DefaultsForAbsentFieldsAndErrorsNamingFileAndField) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("wyrm-cfg-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "levels");
    auto write = [&](const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; };
    write("config/game.json", R"({"LevelCfgDatas": ["levels/a.json", "levels/b.json"]})");
    write("levels/a.json", R"({"FinishPos":[0,0,90]})");
    write(
        "levels/b.json",
        R"({"FinishPos":[0,0,90],"LevelItemCfgs":[{"ItemName":"Wall","WallNumList":[3,-2],"WallCalTypeList":["Sub",3]}]})");
    write("config/player_ctrl.json", "{}");
    write("config/skins.json", "{}");
    GameConfigs c = LoadGameConfigs(dir.string());
    EXPECT_FLOAT_EQ(c.game->EndNodeInitY, -3.3f);
    EXPECT_FLOAT_EQ(c.game->EndNodeUnitY, 1.5f);
    ASSERT_EQ(c.game->LevelCfgDatas.size(), 2u);
    EXPECT_TRUE(c.game->LevelCfgDatas[0]->LevelGroundCfgs.empty());
    auto& item = c.game->LevelCfgDatas[1]->LevelItemCfgs.at(0);
    EXPECT_EQ(item.WallNumList, (std::vector<int>{3, -2}));
    EXPECT_EQ(item.WallCalTypeList, (std::vector<EnumDoorNumType>{EnumDoorNumType::Sub, EnumDoorNumType::Div}));
    // Absent placement: at the origin, unturned, at the template's own size.
    EXPECT_EQ(item.Position, Engine::Vector3(0.f));
    EXPECT_EQ(item.Scale, Engine::Vector3(1.f));
    EXPECT_FLOAT_EQ(item.Rotate.w, 1.f);
    EXPECT_FLOAT_EQ(c.playerCtrl->SpeedV, 5.f);
    EXPECT_FLOAT_EQ(c.playerCtrl->SpeedH, 5.f);
    EXPECT_FLOAT_EQ(c.playerCtrl->MoveXLimit, 3.5f);
    EXPECT_EQ(c.playerCtrl->NodeMaxLenght, 50);
    EXPECT_EQ(c.skins->DefaultSkinId, 2);
    EXPECT_EQ(c.skins->Price_Quality1 + c.skins->Price_Quality2 + c.skins->Price_Quality3, 1200);

    struct Bad {
        std::string file, text, message;
    } bad[] = {
        {"levels/b.json", R"({"FinishPos":[0,0,90],"LevelItemCfgs":[{"ItemName":"W","WallCalTypeList":["Times"]}]})",
         "levels/b.json: field 'LevelItemCfgs[0].WallCalTypeList[0]': unknown operation 'Times' (Add, Sub, Mult, Div)"},
        {"levels/b.json", R"({"FinishPos":[0,0,90],"LevelGroundCfgs":[{"Position":[0,0]}]})",
         "levels/b.json: field 'LevelGroundCfgs[0].ItemName': missing"},
        {"config/player_ctrl.json", R"({"SpeedV":"fast"})",
         "config/player_ctrl.json: field 'SpeedV': expected a number, got string"},
        {"config/game.json", R"({"LevelCfgDatas":["../x.json"]})",
         "config/game.json: field 'LevelCfgDatas[0]': '../x.json' must be a path inside the assets folder"},
        {"config/skins.json", R"({"SkinCfgs":[{"ID":1,"Quality":7}]})",
         "config/skins.json: field 'SkinCfgs[0].Quality': must be 0, 1 or 2"},
        // Values that parse but would break the run.
        {"config/player_ctrl.json", R"({"NodeMaxLenght":2147483647})",
         "config/player_ctrl.json: field 'NodeMaxLenght': must be from 4 to 500 segments"},
        {"config/player_ctrl.json", R"({"SpeedV":1e300})",
         "config/player_ctrl.json: field 'SpeedV': out of the 32-bit float range"},
        {"config/player_ctrl.json", R"({"SpeedV":0})",
         "config/player_ctrl.json: field 'SpeedV': must be from 0.5 to 25 units a second, got 0"},
        {"config/player_ctrl.json", R"({"SpeedH":-1})",
         "config/player_ctrl.json: field 'SpeedH': must be from 0 to 25 units a second, got -1"},
        {"config/player_ctrl.json", "{\n  \"SpeedV\": 1e400\n}",
         "config/player_ctrl.json: field 'SpeedV': not valid JSON: number overflow parsing '1e400' (line 2, column 13)"},
        {"config/skins.json", R"({"Price_Quality2":18446744073709551615})",
         "config/skins.json: field 'Price_Quality2': out of the 64-bit range"},
        {"config/skins.json", R"({"Price_Quality1":-300})",
         "config/skins.json: field 'Price_Quality1': a price must not be negative"},
        {"config/skins.json", R"({"SkinCfgs":[{"ID":18446744073709551615}]})",
         "config/skins.json: field 'SkinCfgs[0].ID': out of the 64-bit range"},
        {"config/skins.json", R"({"SkinCfgs":[{"ID":-1}]})",
         "config/skins.json: field 'SkinCfgs[0].ID': must not be negative"},
        {"config/game.json", R"({"LevelCfgDatas":[]})",
         "config/game.json: field 'LevelCfgDatas': empty: the game needs at least one level"},
        // The first fault in list order, though the level files are read together.
        {"config/game.json", R"({"LevelCfgDatas":["levels/a.json","levels/none.json","levels/gone.json",7]})",
         "config/game.json: field 'LevelCfgDatas[1]': 'levels/none.json' is not a file in the assets folder"},
        {"config/game.json", R"({"LevelCfgDatas":["levels/a.json","config"]})",
         "config/game.json: field 'LevelCfgDatas[1]': 'config' is not a file in the assets folder"},
        // What a level can hold.
        {"levels/b.json", R"({})", "levels/b.json: field 'FinishPos': missing: a level needs its finish"},
        {"levels/b.json", R"({"LevelCfgDatas":["levels/a.json"],"EndNodeInitY":-3.3})",
         "levels/b.json: field 'LevelCfgDatas': unknown field: a level holds FinishPos, LevelGroundCfgs, LevelItemCfgs"},
        {"levels/b.json", R"({"FinishPos":[0,0,1e9]})",
         "levels/b.json: field 'FinishPos[2]': 1e+09 is outside 10..1000 (ahead of the start, in units along the track)"},
        {"levels/b.json", R"({"FinishPos":[0,0,3e38]})",
         "levels/b.json: field 'FinishPos[2]': 3e+38 is outside 10..1000 (ahead of the start, in units along the track)"},
        {"levels/b.json", R"({"FinishPos":[0,0,-100]})",
         "levels/b.json: field 'FinishPos[2]': -100 is outside 10..1000 (ahead of the start, in units along the track)"},
        {"levels/b.json", R"({"FinishPos":[0,0,0]})",
         "levels/b.json: field 'FinishPos[2]': 0 is outside 10..1000 (ahead of the start, in units along the track)"},
        {"levels/b.json", R"({"FinishPos":[1e6,0,90]})",
         "levels/b.json: field 'FinishPos[0]': 1e+06 is outside -3..3 (across the track, where the snake reaches it)"},
        {"levels/b.json", R"({"FinishPos":[0,2,90]})",
         "levels/b.json: field 'FinishPos[1]': 2 is outside -1..0.5 (at the height of the track)"},
        {"levels/b.json", R"({"FinishPos":[0,0,90],"LevelItemCfgs":[{"ItemName":"W","Position":[0,0,3e38]}]})",
         "levels/b.json: field 'LevelItemCfgs[0].Position[2]': 3e+38 is outside -100..1100 (along the track, in units)"},
        {"levels/b.json", R"({"FinishPos":[0,0,90],"LevelGroundCfgs":[{"ItemName":"G","Position":[-2147483648,0,0]}]})",
         "levels/b.json: field 'LevelGroundCfgs[0].Position[0]': -2.14748e+09 is outside -100..100 (across the track, in units)"},
        {"levels/b.json", R"({"FinishPos":[0,0,90],"LevelItemCfgs":[{"ItemName":"W","Scale":[1,0,1]}]})",
         "levels/b.json: field 'LevelItemCfgs[0].Scale[1]': 0 is outside 0.01..100 (times the template's size)"},
        {"levels/b.json", R"({"FinishPos":[0,0,90],"LevelItemCfgs":[{"ItemName":"W","Scale":[-1,1,1]}]})",
         "levels/b.json: field 'LevelItemCfgs[0].Scale[0]': -1 is outside 0.01..100 (times the template's size)"},
        {"levels/b.json", R"({"FinishPos":[0,0,90],"LevelItemCfgs":[{"ItemName":"W","Scale":[1,1,1e30]}]})",
         "levels/b.json: field 'LevelItemCfgs[0].Scale[2]': 1e+30 is outside 0.01..100 (times the template's size)"},
        {"levels/b.json", R"({"FinishPos":[0,0,90],"LevelItemCfgs":[{"ItemName":"W","Rotate":[0,0,0,0]}]})",
         "levels/b.json: field 'LevelItemCfgs[0].Rotate': must be a unit quaternion [x, y, z, w] (length 1 within 0.01), got length 0"},
        {"levels/b.json", R"({"FinishPos":[0,0,90],"LevelItemCfgs":[{"ItemName":"W","Rotate":[0,0,0,2]}]})",
         "levels/b.json: field 'LevelItemCfgs[0].Rotate': must be a unit quaternion [x, y, z, w] (length 1 within 0.01), got length 2"},
        {"levels/b.json", R"({"FinishPos":[0,0,90],"LevelItemCfgs":[{"ItemName":"W","Postion":[0,0,5]}]})",
         "levels/b.json: field 'LevelItemCfgs[0].Postion': unknown field: a level piece holds ItemName, Position, Rotate, Scale, WallNumList, WallCalTypeList"},
        {"config/player_ctrl.json", R"({"SpeedV":0.001})",
         "config/player_ctrl.json: field 'SpeedV': must be from 0.5 to 25 units a second, got 0.001"},
        {"config/player_ctrl.json", R"({"SpeedV":1000})",
         "config/player_ctrl.json: field 'SpeedV': must be from 0.5 to 25 units a second, got 1000"},
        {"config/player_ctrl.json", R"({"MoveXLimit":0})",
         "config/player_ctrl.json: field 'MoveXLimit': must be from 0.1 to 10 units, got 0"},
        {"config/game.json", R"({})",
         "config/game.json: field 'LevelCfgDatas': missing: the game needs at least one level"},
        {"config/game.json", R"({"Share_ShowCounts":[4294967297]})",
         "config/game.json: field 'Share_ShowCounts[0]': out of the 32-bit range"},
        {"levels/b.json", R"({"FinishPos":[0,0,90],"LevelItemCfgs":[{"ItemName":"W","WallCalTypeList":[4294967296]}]})",
         "levels/b.json: field 'LevelItemCfgs[0].WallCalTypeList[0]': expected Add, Sub, Mult, Div or 0..3"},
        {"levels/b.json", R"({"FinishPos":[0,0,1e39]})",
         "levels/b.json: field 'FinishPos[2]': out of the 32-bit float range"},
        {"levels/b.json", std::string(100, '[') + std::string(100, ']'),
         "levels/b.json: field '" +
             [] {
                 std::string p;
                 for (int i = 0; i < 41; ++i) p += "[0]";
                 return p;
             }() +
             "...': not valid JSON: nested deeper than 64 levels"},
        {"levels/b.json",
         R"({"FinishPos":[0,0,90],"LevelItemCfgs":[{"ItemName":"W","Position":[0,0,)" + std::string(80, '[') + "]]}]}",
         "levels/b.json: field 'LevelItemCfgs[0].Position[2][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]...': not valid JSON: nested deeper than 64 levels"},
    };
    for (auto& b : bad) {
        fs::path p = dir / b.file;
        std::ifstream in(p);
        std::string saved((std::istreambuf_iterator<char>(in)), {});
        write(b.file, b.text);
        try {
            LoadGameConfigs(dir.string());
            ADD_FAILURE() << "no error for " << b.text;
        } catch (const Engine::ConfigError& e) {
            // Faults found while parsing name the file by its full path.
            std::string what = e.what(), prefix = dir.string() + "/";
            if (what.rfind(prefix, 0) == 0) what = what.substr(prefix.size());
            EXPECT_EQ(what, b.message);
        }
        write(b.file, saved);
    }
    fs::remove_all(dir);
}

TEST(ConfigRecordsTest, EachValueLivesInOneFileAndARepeatNamesBothFiles) {
    namespace fs = std::filesystem;
    GameConfigs shipped = LoadGameConfigs(WYRM_DEFAULT_ASSETS_DIR);
    ASSERT_TRUE(shipped.rewards && shipped.popups);

    fs::path dir = fs::temp_directory_path() / ("wyrm-cfg-twice-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "levels");
    auto write = [&](const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; };
    write("config/game.json", R"({"LevelCfgDatas": ["levels/a.json"]})");  // the game needs a level
    write("levels/a.json", R"({"FinishPos":[0,0,90]})");
    write("config/player_ctrl.json", "{}");
    write("config/skins.json", R"({"SkinCfgs":[{"ID":1},{"ID":13}]})");
    const std::string days =
        R"("_RewardTypes":[{"_Gold":1},{"_Gold":1},{"_Gold":1},{"_Gold":1},{"_Gold":1},{"_Gold":1},{"_Gold":1}],
        "_RewardData":[1,2,3,4,5,6,7,8])";
    const std::string popups = R"("GoldArr":[1,2,3,4,5,6,7,8,9],"_FlopGoldArr":[1,2,3])";
    write("config/rewards.json", "{" + days + "}");
    write("config/popups.json", "{\"_comment\": \"coins\", " + popups + "}");
    GameConfigs split = LoadGameConfigs(dir.string());
    EXPECT_EQ(split.popups->GoldArr.size(), 9u);
    EXPECT_EQ(split.rewards->_RewardData.size(), 8u);

    const struct {
        std::string field, json;
    } repeats[] = {{"GoldArr", R"([9,9,9,9,9,9,9,9,9])"},
                   {"_FlopGoldArr", "[5,5,5]"},
                   {"_QClickReward", "100"},
                   {"_AddTime", "60"},
                   {"_StarReward", "0"}};
    for (const auto& r : repeats) {
        write("config/rewards.json", "{" + days + ", \"_comment\": \"x\", \"" + r.field + "\": " + r.json + "}");
        write("config/popups.json",
              "{" + popups + ", \"_AddReward\": 10, \"_AddTime\": 60, \"_StarReward\": 0, \"_QClickReward\": 50}");
        try {
            LoadGameConfigs(dir.string());
            ADD_FAILURE() << r.field << " in both files loaded";
        } catch (const Engine::ConfigError& e) {
            EXPECT_EQ(std::string(e.what()), "config/popups.json: field '" + r.field +
                                                 "': also in config/rewards.json; keep it in one of the two files");
        }
    }
    fs::remove_all(dir);
}

namespace {
class GameManagerMusicTest : public GameFixture {
protected:
    AudioManager* am = nullptr;
    void Build(bool soundOn) {
        MakeDataManager();
        auto record = PlayerDataEntity::Fresh();
        record.IsAudio = soundOn;
        Engine::PlayerPrefs::SetString("Wyrmpath_PlayerData", record.ToJson());
        std::vector<float> tone(22050 * 10, 0.2f);
        auto clip = Engine::AudioClip::FromFloat("BG", 1, 22050, tone);
        Content::SpawnWired("AudioManager", [&](Engine::GameObject& go) {
            auto* module = go.AddComponent<TarnTools::TarnAudioModule>();
            am = go.AddComponent<AudioManager>();
            am->AudioModule = module;
            am->BG = clip;
        });
        GameManager::Instance();
        Frames(1);
    }
};
}  // namespace

TEST_F(GameManagerMusicTest, MusicStartsWhenTheLevelIsLoadedAndFadesOutAtTheEnd) {
    Build(true);
    EXPECT_FALSE(am->AudioModule->Mute());
    GameManager::Instance()->LoadedLevel();
    EXPECT_TRUE(am->AudioModule->IsBackgroundPlaying());
    GameManager::Instance()->GameWin();
    Seconds(1);
    EXPECT_TRUE(am->AudioModule->IsBackgroundPlaying());  // still fading
    Seconds(1.2);
    EXPECT_FALSE(am->AudioModule->IsBackgroundPlaying());
}

TEST_F(GameManagerMusicTest, StoredSoundSwitchHoldsFromTheStartAndFollowsTheSetting) {
    Build(false);
    EXPECT_TRUE(am->AudioModule->Mute());
    DataManager::Instance()->OpenOrCloseAudio(true);
    EXPECT_FALSE(am->AudioModule->Mute());
    DataManager::Instance()->OpenOrCloseAudio(false);
    EXPECT_TRUE(am->AudioModule->Mute());
}
