// The snake's run through a real level, read from the headless run's dumps.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
class CoreRunTest : public ::testing::Test {
protected:
    fs::path dir;
    CoreRunTest() {
        dir = fs::temp_directory_path() / ("wyrm-core-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~CoreRunTest() override { fs::remove_all(dir); }

    int Run(const std::string& args, std::string* err = nullptr) {
        std::string errFile = (dir / "stderr.txt").string();
        std::string cmd = std::string(WYRM_APP_PATH " --headless --data-dir ") + (dir / "data").string() + " " + args +
                          " 2>" + errFile + " >/dev/null";
        int status = std::system(cmd.c_str());
        if (err) {
            std::ifstream e(errFile);
            *err = std::string((std::istreambuf_iterator<char>(e)), {});
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    nlohmann::json Dump(const std::string& name) {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    }
    std::string P(const std::string& name) { return (dir / name).string(); }
};
}  // namespace

TEST_F(CoreRunTest, SnakeDrivesFromTheStartLineThroughTheFirstLevelToTheFinish) {
    std::ofstream(dir / "script.json") << R"([
        {"at": 1.4, "dump": ")" + P("start.json") +
                                              R"("},
        {"at": 1.5, "state": "Playing"},
        {"at": 2.0, "joystick": [0.6, 0.8]},
        {"at": 3.0, "dump": ")" + P("swerve.json") +
                                              R"("},
        {"at": 3.0, "joystick": [-0.6, 0.8]},
        {"at": 4.0, "joystick": [0, 0.5]},
        {"at": 12.0, "dump": ")" + P("mid.json") +
                                              R"("}
    ])";
    std::string err;
    ASSERT_EQ(Run("--script " + P("script.json") + " --seconds 21.5 --dump " + P("end.json"), &err), 0) << err;

    auto start = Dump("start.json");
    EXPECT_EQ(start["gameState"], "LoadedLevel");
    EXPECT_EQ(start["level"]["index"], 0);
    EXPECT_EQ(start["level"]["root"], "Level_1");
    EXPECT_EQ(start["level"]["configured"], 40);
    EXPECT_EQ(start["level"]["finishType"], "Down");
    const double finishZ = start["level"]["finish"][2].get<double>();
    EXPECT_GE(finishZ, 80.0);
    EXPECT_LE(finishZ, 160.0);
    // Waiting on the start line, before the origin of the track.
    EXPECT_LT(start["snake"]["head"][2].get<double>(), 0.0);
    EXPECT_EQ(start["snake"]["segments"], 12);
    EXPECT_EQ(start["snake"]["length"], 12);
    EXPECT_EQ(start["snake"]["surplus"], 0);

    // The joystick steers it sideways.
    EXPECT_GT(Dump("swerve.json")["snake"]["head"][0].get<double>(), 1.0);

    auto mid = Dump("mid.json");
    EXPECT_EQ(mid["gameState"], "Playing");
    const double midZ = mid["snake"]["head"][2].get<double>();
    EXPECT_GT(midZ, 0.0);
    EXPECT_LT(midZ, finishZ);

    auto end = Dump("end.json");
    const auto& head = end["snake"]["head"];
    EXPECT_GE(head[2].get<double>(), finishZ) << "the head did not reach the finish entry";
    EXPECT_LT(std::abs(head[0].get<double>()), 3.5);
    // The walls on the way changed the length.
    EXPECT_NE(end["snake"]["length"], 12);
    EXPECT_GE(end["level"]["progress"].get<double>(), 1.0);
}

TEST_F(CoreRunTest, ALevelNamingAMissingTemplateRefusesToStart) {
    fs::path assets = dir / "assets";
    fs::copy(fs::path(WYRM_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "levels" / "level_003.json") << R"({"FinishPos": [0, 0, 90],
        "LevelGroundCfgs": [{"ItemName": "Ground_Straight_40", "Position": [0, 0, 0], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]}]})";
    std::string err;
    EXPECT_EQ(Run("--assets " + assets.string() + " --frames 5", &err), 1);
    EXPECT_NE(err.find("levels/level_003.json: field 'LevelGroundCfgs[0].ItemName': no template "
                       "'Wyrmpath/Prefab/LevelGround/Ground_Straight_40'"),
              std::string::npos)
        << err;
}

TEST_F(CoreRunTest, EveryNumberTheRulesDefineAndAnUnaffordableTowerLoadAndPlayOut) {
    fs::path assets = dir / "assets";
    fs::copy(fs::path(WYRM_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    struct Case {
        const char* item;  // one piece in the middle of the track, met by a snake held straight
        const char* ends;
        int length;  // at the end; -1: not checked
    } cases[] = {
        {R"("ItemName": "Wall_Single", "WallNumList": [0], "WallCalTypeList": ["Div"])", "Fail", -1},
        {R"("ItemName": "Wall_Single", "WallNumList": [0], "WallCalTypeList": ["Mult"])", "Fail", -1},
        {R"("ItemName": "Wall_Single", "WallNumList": [1], "WallCalTypeList": ["Mult"])", "Win", 12},
        {R"("ItemName": "Wall_Single", "WallNumList": [1], "WallCalTypeList": ["Div"])", "Win", 12},
        {R"("ItemName": "Wall_Single", "WallNumList": [0], "WallCalTypeList": ["Add"])", "Win", 12},
        {R"("ItemName": "Tower", "WallNumList": [200])", "Fail", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        std::ofstream(assets / "levels" / "level_001.json") << R"({"FinishPos": [0, 0, 60],
            "LevelGroundCfgs": [{"ItemName": "Ground_Start", "Position": [0, 0, -15]},
                                {"ItemName": "Ground_Straight_50", "Position": [0, 0, 0]},
                                {"ItemName": "Ground_Straight_10", "Position": [0, 0, 50]}],
            "LevelItemCfgs": [{"Position": [0, 0, 20], )" << c.item
                                                            << "}]}";
        fs::remove_all(dir / "data");
        std::string err;
        EXPECT_EQ(Run("--assets " + assets.string() +
                          " --level 1 --strategy straight --until Win,Fail --seconds 60 --dump " + P("end.json"),
                      &err),
                  0)
            << err;
        EXPECT_NE(err.find("Level check: levels/level_001.json: field 'LevelItemCfgs"), std::string::npos) << err;
        auto end = Dump("end.json");
        EXPECT_EQ(end["gameState"], c.ends);
        if (c.length >= 0) {
            EXPECT_EQ(end["snake"]["length"], c.length);
        }
    }
}

TEST_F(CoreRunTest, ALevelBeyondItsBoundsOrNotALevelRefusesToStartNamingTheField) {
    fs::path assets = dir / "assets";
    fs::copy(fs::path(WYRM_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    struct Case {
        std::function<void()> change;
        const char* says;
    } cases[] = {
        {[&] { std::ofstream(assets / "levels" / "level_002.json") << R"({"FinishPos": [0, 0, 1e9]})"; },
         "levels/level_002.json: field 'FinishPos[2]': 1e+09 is outside 10..1000"},
        {[&] {
             fs::copy_file(assets / "config" / "game.json", assets / "levels" / "level_002.json",
                           fs::copy_options::overwrite_existing);
         },
         "levels/level_002.json: field 'EndNodeInitY': unknown field: a level holds FinishPos, LevelGroundCfgs, LevelItemCfgs"},
        {[&] { fs::remove(assets / "levels" / "level_002.json"); },
         "config/game.json: field 'LevelCfgDatas[1]': 'levels/level_002.json' is not a file in the assets folder"},
    };
    for (const Case& c : cases) {
        fs::remove_all(assets);
        fs::copy(fs::path(WYRM_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
        c.change();
        std::string err;
        EXPECT_EQ(Run("--assets " + assets.string() + " --frames 5", &err), 1) << c.says;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}
