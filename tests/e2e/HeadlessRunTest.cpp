// Runs the built game as a player's machine would and reads its dumps.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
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

    // `env` goes before the command: VAR=value ...
    RunResult Run(const std::string& args, const std::string& env = "", bool headless = true) {
        std::string errFile = (dir / "stderr.txt").string();
        std::string cmd = env + " " + std::string(WYRM_APP_PATH) + (headless ? " --headless " : " ") + args + " 2>" +
                          errFile + " >/dev/null";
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
        {"--seconds nan", 2, "--seconds takes a decimal number, got 'nan'"},
        {"--seconds inf", 2, "--seconds takes a decimal number, got 'inf'"},
        {"--seconds 0x10", 2, "--seconds takes a decimal number, got '0x10'"},
        {"--seconds 1e400", 2, "--seconds takes a decimal number, got '1e400'"},
        {"--seconds ''", 2, "--seconds takes a decimal number, got ''"},
        {"--frame-time nan --frames 1", 2, "--frame-time takes a decimal number, got 'nan'"},
        {"--data-dir '' --frames 1", 2, "--data-dir takes a folder, got an empty text"},
        {"--assets= --frames 1", 2, "--assets takes a folder, got an empty text"},
        {"--trace /nonexistent/t.jsonl --frames 1", 1, "--trace: cannot write '/nonexistent/t.jsonl'"},
        {"--trace", 2, "--trace"},
    };
    for (auto& c : cases) {
        auto r = Run("--data-dir " + (dir / "d").string() + " " + c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST_F(HeadlessRunTest, ABrokenSystemLibraryIsNamedAndOnlyWhatNeedsItFails) {
    // Empty files that the loader finds first under the libraries' names.
    const fs::path libs = dir / "libs";
    fs::create_directories(libs);
    for (const char* name : {"libSDL2-2.0.so.0", "libcurl.so.4", "libopenal.so.1", "libfontconfig.so.1"})
        std::ofstream(libs / name);
    const std::string env = "LD_LIBRARY_PATH=" + libs.string();
    const std::string dump = (dir / "s.json").string();
    struct Case {
        std::string args;
        bool headless;
        int code;
        std::vector<std::string> says;
    } cases[] = {
        // The plan request fails as with no network; the run goes on.
        {"--frames 60 --dump " + dump, true, 0, {"Web=", "cannot load libcurl.so.4: " + (libs / "libcurl.so.4").string()}},
        {"--frames 60", false, 1,
         {"Window: cannot load libSDL2-2.0.so.0: " + (libs / "libSDL2-2.0.so.0").string(), "cannot open a window"}},
    };
    for (auto& c : cases) {
        fs::remove(dump);
        auto r = Run("--data-dir " + (dir / "d").string() + " " + c.args, env, c.headless);
        EXPECT_EQ(r.exitCode, c.code) << c.args << ": " << r.err;
        for (auto& line : c.says) EXPECT_NE(r.err.find(line), std::string::npos) << c.args << ": " << r.err;
        if (c.code == 0) {
            EXPECT_EQ(Dump("s.json")["frame"].get<int>(), 60);
        }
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

TEST_F(HeadlessRunTest, AFailedScriptStepEndsTheRunWithItsIndex) {
    std::ofstream(dir / "script.json") << R"([
        {"at": 0.1, "state": "Playing"},
        {"at": 0.2, "click": "NoSuchButton"},
        {"at": 5, "quit": true}
    ])";
    auto r = Run("--data-dir " + (dir / "d").string() + " --script " + (dir / "script.json").string() + " --seconds 10 --dump " +
                 (dir / "end.json").string());
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find("wyrmpath: script step 2 (click) failed: "), std::string::npos) << r.err;
    // It ended at the failure, and the dump was still written.
    EXPECT_LT(Dump("end.json")["time"]["unscaled"].get<double>(), 1.0);
}

TEST_F(HeadlessRunTest, StoresItCannotUseOrReadFullyStillStartTheGame) {
    struct Case {
        const char* name;
        std::function<std::string()> prepare;  // returns the --data-dir
        const char* says;
    } cases[] = {
        {"a file as the data folder",
         [&] {
             std::ofstream(dir / "file") << "x";
             return (dir / "file").string();
         },
         "Progress cannot be saved: " },
        {"a store with an unreadable row",
         [&] {
             fs::create_directories(dir / "nullkey");
             std::string db = (dir / "nullkey" / "settings.db").string();
             sqlite3* d = nullptr;
             sqlite3_open(db.c_str(), &d);
             sqlite3_exec(d,
                          "CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
                          "INSERT INTO settings VALUES(NULL, 2, 'x');"
                          "INSERT INTO settings VALUES('Wyrmpath_PlayerData', 2, '{\"Gold\":610000}');",
                          nullptr, nullptr, nullptr);
             sqlite3_close(d);
             return (dir / "nullkey").string();
         },
         "skipped an entry without a key"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data = c.prepare();
        auto r = Run("--data-dir " + data + " --frames 30 --dump " + (dir / "s.json").string());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
    }
}

TEST_F(HeadlessRunTest, ConfigurationThatWouldBreakTheRunRefusesToStart) {
    fs::path assets = dir / "assets";
    fs::copy(fs::path(WYRM_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    struct Case {
        const char* file;
        const char* text;
        const char* says;
    } cases[] = {
        {"game.json", R"({"LevelCfgDatas": []})", "config/game.json: field 'LevelCfgDatas': empty"},
        {"player_ctrl.json", R"({"SpeedV": 1e400})", "player_ctrl.json: field 'SpeedV': not valid JSON: number overflow"},
    };
    for (auto& c : cases) {
        fs::path f = assets / "config" / c.file;
        std::ifstream in(f);
        std::string saved((std::istreambuf_iterator<char>(in)), {});
        in.close();
        std::ofstream(f) << c.text;
        auto r = Run("--data-dir " + (dir / "d").string() + " --assets " + assets.string() + " --frames 10");
        EXPECT_EQ(r.exitCode, 1) << c.text;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        std::ofstream(f) << saved;
    }
}
