// Runs the built game as a player's machine would and reads its dumps.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
struct RunResult {
    int exitCode;
    std::string err;
};

class HeadlessRunTest : public ::testing::Test {
protected:
    fs::path dir;
    HeadlessRunTest() {
        dir = fs::temp_directory_path() /
              ("wyrm-e2e-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~HeadlessRunTest() override { fs::remove_all(dir); }

    RunResult Run(const std::string& args) {
        std::string errFile = (dir / "stderr.txt").string();
        std::string cmd = std::string(WYRM_APP_PATH) + " --headless " + args + " 2>" + errFile + " >/dev/null";
        int status = std::system(cmd.c_str());
        std::ifstream e(errFile);
        std::string err((std::istreambuf_iterator<char>(e)), {});
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
    }
    nlohmann::json Dump(const std::string& name) {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    }
};
}  // namespace

TEST_F(HeadlessRunTest, DayCountFollowsTheCalendarDayOfEachStart) {
    std::string data = (dir / "data").string();
    std::string dump = (dir / "s.json").string();
    std::vector<std::string> starts = {"2026-12-23T10:00:00", "2026-12-23T10:00:00", "2026-12-24T09:00:00"};
    std::vector<int> days;
    for (auto& now : starts) {
        auto r = Run("--data-dir " + data + " --now " + now + " --tz UTC --frames 120 --dump " + dump);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto j = Dump("s.json");
        days.push_back(j["statistics"]["PlayDayNum"].get<int>());
        EXPECT_EQ(j["frame"].get<int>(), 120);
        EXPECT_TRUE(j.contains("settings") && j["settings"].contains("PlayerStatisData"));
    }
    EXPECT_EQ(days, (std::vector<int>{1, 1, 2}));
}

TEST_F(HeadlessRunTest, ScriptStepsRunOnUnscaledTimeAndUntilStopsTheRun) {
    std::ofstream(dir / "script.json") << R"([
        {"at": 0.5, "state": "Playing"},
        {"at": 1.0, "dump": ")" + (dir / "mid.json").string() + R"("},
        {"at": 1.5, "state": "Win"}
    ])";
    auto r = Run("--data-dir " + (dir / "d").string() + " --script " + (dir / "script.json").string() +
                 " --seconds 10 --until Win --dump " + (dir / "end.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Dump("mid.json")["gameState"], "Playing");
    auto end = Dump("end.json");
    EXPECT_EQ(end["gameState"], "Win");
    EXPECT_NEAR(end["time"]["unscaled"].get<double>(), 1.5, 0.02);
    EXPECT_EQ(end["statistics"]["TodayPlayNum"], 1);
}

TEST_F(HeadlessRunTest, BadInputEndsWithAOneLineReason) {
    struct Case {
        std::string args;
        int code;
        std::string says;
    } cases[] = {
        {"--frames x", 2, "--frames takes a whole number"},
        {"--nonsense", 2, "unknown option '--nonsense'"},
        {"--tz Mars/Olympus --frames 1", 2, "unknown time zone"},
        {"--now yesterday --frames 1", 2, "--now takes a local time"},
        {"--script /nonexistent.json --frames 1", 2, "/nonexistent.json: cannot be read"},
        {"--until Never --frames 1", 2, "unknown state 'Never'"},
        {"--until Win --frames 30", 3, "stopped before the game state became Win"},
        {"--host maybe --frames 1", 2, "--host takes reward, fail, silent or ask"},
        {"--plan-host ftp://127.0.0.1 --frames 1", 2, "must use http or https"},
        {"--plan-host 127.0.0.1/x --frames 1", 2, "must be a host with an optional port"},
        {"--plan-id a/b --frames 1", 2, "plan identifier 'a/b'"},
        {"--trace /nonexistent/t.jsonl --frames 1", 1, "--trace: cannot write '/nonexistent/t.jsonl'"},
        {"--trace", 2, "--trace"},
    };
    for (auto& c : cases) {
        auto r = Run("--data-dir " + (dir / "d").string() + " " + c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST_F(HeadlessRunTest, TraceHasALinePerFrameWithTheHeadProjectedByTheNullRenderer) {
    const fs::path trace = dir / "t.jsonl";
    auto r = Run("--data-dir " + (dir / "d").string() + " --frames 90 --trace " + trace.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(trace);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 90u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["frame"], int(i) + 1);
    const auto& last = lines.back();
    for (const char* key : {"frame", "time", "state", "cameraMode", "head", "screen", "length", "segments", "camera"})
        EXPECT_TRUE(last.contains(key)) << key;
    EXPECT_EQ(last["cameraMode"], "Main");
    EXPECT_EQ(last["head"].size(), 3u);
    EXPECT_EQ(last["camera"].size(), 3u);
    // The play camera shows the waiting snake low in the middle of the screen.
    ASSERT_TRUE(last["screen"].is_array()) << last.dump();
    EXPECT_NEAR(last["screen"][0].get<double>(), 0.5, 0.05);
    EXPECT_GT(last["screen"][1].get<double>(), 0.1);
    EXPECT_LT(last["screen"][1].get<double>(), 0.5);
    EXPECT_GE(last["segments"].get<int>(), 4);
}

TEST_F(HeadlessRunTest, BrokenConfigurationNamesFileAndFieldAndRefusesToStart) {
    fs::path assets = dir / "assets";
    fs::copy(fs::path(WYRM_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "config" / "player_ctrl.json") << R"({"MoveXLimit": [1]})";
    auto r = Run("--data-dir " + (dir / "d").string() + " --assets " + assets.string() + " --frames 10");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("config/player_ctrl.json: field 'MoveXLimit': expected a number, got array"), std::string::npos) << r.err;
}

TEST_F(HeadlessRunTest, BrokenPlanSettingsNameTheField) {
    fs::path assets = dir / "assets";
    fs::copy(fs::path(WYRM_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "config" / "plan.json") << R"({"server": "127.0.0.1:8080", "planId": "../x"})";
    auto r = Run("--data-dir " + (dir / "d").string() + " --assets " + assets.string() + " --frames 10");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("config/plan.json: field 'planId'"), std::string::npos) << r.err;
}
