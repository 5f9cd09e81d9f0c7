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
        dir = fs::temp_directory_path() / ("wyrm-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
        {"at": 1.0, "dump": ")" + (dir / "mid.json").string() +
                                              R"("},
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
        {"--assets= --frames 1", 2, "--assets takes a folder or a zip archive, got an empty text"},
        {"--trace /nonexistent/t.jsonl --frames 1", 1, "--trace: cannot write '/nonexistent/t.jsonl'"},
        {"--trace", 2, "--trace"},
        {"--now 9999-12-31T23:59:59 --frames 1", 2,
         "--now '9999-12-31T23:59:59' is outside the clock's range, 1970-01-01T00:00:00 to"},
        {"--now 0000-01-01T00:00:00 --frames 1", 2, "is outside the clock's range"},
        {"--now 2026-02-30T10:00:00 --frames 1", 2, "got '2026-02-30T10:00:00': there is no such day in that month"},
        {"--now 2026-12-23T10:00:00+8 --frames 1", 2, "its offset from UTC is not of the form +HH:MM"},
        {"--frame-time 1e-300 --frames 1", 2, "--frame-time takes seconds from 0.001 to 0.333 (1/3), got '1e-300'"},
        {"--frame-time=2 --frames 1", 2, "--frame-time takes seconds from 0.001 to 0.333 (1/3), got '2'"},
        {"--headless=1 --frames 1", 2, "--headless takes no value, got '--headless=1'"},
        {"--autoplay=no --frames 1", 2, "--autoplay takes no value"},
        {"--plan-host http:// --frames 1", 2, "plan server 'http://' names no host"},
        {"--plan-host 127.0.0.1:99999 --frames 1", 2, "the port must be a number from 1 to 65535"},
        {"--frames 30 --audio-out /dev/full", 1, "--audio-out: the recording '/dev/full' could not be written in full"},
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
        // The plan request fails as with no network, logged as a failed connection; the run goes on.
        {"--frames 60 --dump " + dump,
         true,
         0,
         {" 连接错误：cannot load libcurl.so.4: " + (libs / "libcurl.so.4").string()}},
        {"--frames 60",
         false,
         1,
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
    EXPECT_NE(r.err.find("config/player_ctrl.json: field 'MoveXLimit': expected a number, got array"), std::string::npos)
        << r.err;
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
    auto r = Run("--data-dir " + (dir / "d").string() + " --script " + (dir / "script.json").string() +
                 " --seconds 10 --dump " + (dir / "end.json").string());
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
         "Progress cannot be saved: "},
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

TEST_F(HeadlessRunTest, AnOffsetInATimeIsHonouredAndScriptClocksOutsideTheRangeAreRefusedAtLoad) {
    // The same instant written three ways gives the same first-start stamp.
    std::vector<int64_t> stamps;
    for (const char* now : {"2026-12-23T02:00:00", "2026-12-23T10:00:00+08:00", "2026-12-23T02:00:00Z"}) {
        fs::remove_all(dir / "d");
        auto r = Run("--data-dir " + (dir / "d").string() + " --tz UTC --now " + now + " --frames 2 --dump " +
                     (dir / "s.json").string());
        ASSERT_EQ(r.exitCode, 0) << now << ": " << r.err;
        stamps.push_back(Dump("s.json")["statistics"]["LastPlayDay"].get<int64_t>());
    }
    EXPECT_EQ(stamps, (std::vector<int64_t>(3, 1797991200)));
    struct Case {
        const char* step;
        const char* says;
    } cases[] = {
        {R"({"at": 0.1, "clock": "9999-12-31T23:59:59"})",
         "step 1 (clock): 'clock' 9999-12-31T23:59:59 is outside the clock's range"},
        {R"({"at": 0.1, "clock": "2026-02-30T10:00:00"})", "step 1 (clock): 'clock' takes a time such as"},
        {R"({"at": 0.1, "advance": 1e308})",
         "step 1 (advance): 'advance' takes a number of seconds, at most a thousand years"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "script.json") << "[" << c.step << "]";
        auto r = Run("--data-dir " + (dir / "d").string() + " --now 2026-12-23T10:00:00 --script " +
                     (dir / "script.json").string() + " --frames 30");
        EXPECT_EQ(r.exitCode, 2) << c.step;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.step << ": " << r.err;
    }
}

TEST_F(HeadlessRunTest, ARecordOutOfRangePlaysAndCountersAtTheTopStayThere) {
    struct Case {
        const char* name;
        const char* player;
        const char* statistics;
    } cases[] = {
        {"level-minus-one", R"({"Gold":-40,"Level":-1,"SkinId":2,"SkinList":[2]})", nullptr},
        {"counters-at-the-top",
         R"({"Gold":2147483647,"Level":2147483647,"SkinId":2,"SkinList":[2],"SkinStep":2147483647})",
         R"({"LastPlayDay":0,"PlayDayNum":2147483647,"TodayPlayNum":2147483647,"TodayWinNum":2147483647,"TotalPlayNum":2147483647})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name;
        fs::create_directories(data);
        sqlite3* d = nullptr;
        ASSERT_EQ(sqlite3_open((data / "settings.db").c_str(), &d), SQLITE_OK);
        sqlite3_exec(
            d,
            "PRAGMA journal_mode=WAL; CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
            nullptr, nullptr, nullptr);
        for (auto [key, text] :
             {std::pair{"Wyrmpath_PlayerData", c.player}, std::pair{"PlayerStatisData", c.statistics}}) {
            if (!text) continue;
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(d, "INSERT INTO settings VALUES(?1, 2, ?2)", -1, &q, nullptr);
            sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
            sqlite3_bind_text(q, 2, text, -1, SQLITE_STATIC);
            EXPECT_EQ(sqlite3_step(q), SQLITE_DONE);
            sqlite3_finalize(q);
        }
        sqlite3_close(d);
        auto r = Run("--data-dir " + data.string() + " --autoplay --until Win --seconds 120 --dump " +
                     (dir / "s.json").string());
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("holds values out of range; mended: "), std::string::npos) << r.err;
        auto dump = Dump("s.json");
        EXPECT_EQ(dump["gameState"], "Win");
        for (const char* section : {"player", "statistics"})
            for (auto& [field, value] : dump[section].items()) {
                if (value.is_number()) {
                    EXPECT_GE(value.get<int64_t>(), 0) << section << "." << field;
                }
            }
        EXPECT_GT(dump["statistics"]["TotalPlayNum"].get<int64_t>(), 0);
    }
}

TEST_F(HeadlessRunTest, ASecondCopyOnAStoreInUseSaysSoAndTheFirstCopysProgressStays) {
    const std::string data = (dir / "data").string();
    const std::string app = std::string(WYRM_APP_PATH) + " --headless --data-dir " + data;
    // The first plays level 9 and wins it; the second starts on the same folder once the first
    // holds it, with its own idea of the level, and ends before the first.
    const std::string cmd = "(" + app + " --level 9 --autoplay --seconds 900 --dump " + (dir / "first.json").string() +
                            " 2>" + (dir / "first.txt").string() + " >/dev/null & until [ -e " + data +
                            "/settings.db ]; do sleep 0.01; done; sleep 0.2; " + app +
                            " --level 5 --autoplay --seconds 20 --dump " + (dir / "second.json").string() + " 2>" +
                            (dir / "second.txt").string() + " >/dev/null; echo $? > " + (dir / "second.code").string() +
                            "; wait $!)";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto text = [&](const char* name) {
        std::ifstream in(dir / name);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(text("second.code"), "0\n");
    EXPECT_NE(text("second.txt").find("Progress cannot be saved: another copy of the game is using the save file"),
              std::string::npos)
        << text("second.txt");
    EXPECT_EQ(text("first.txt").find("Progress cannot be saved"), std::string::npos) << text("first.txt");
    const auto first = Dump("first.json");
    EXPECT_EQ(first["gameState"], "Win");
    EXPECT_EQ(Dump("second.json")["player"]["Level"], 4);
    // What stays is the first copy's.
    auto r = Run("--data-dir " + data + " --frames 1 --dump " + (dir / "after.json").string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto after = Dump("after.json");
    EXPECT_EQ(after["player"]["Level"], 8);
    EXPECT_EQ(after["player"], first["player"]);
    EXPECT_EQ(after["statistics"]["TodayWinNum"], first["statistics"]["TodayWinNum"]);
}

TEST_F(HeadlessRunTest, AStoreLockedByAnotherProgramIsCalledBusyOnceAndTheRunGoesOn) {
    const fs::path data = dir / "data";
    ASSERT_EQ(Run("--data-dir " + data.string() + " --frames 2").exitCode, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / "settings.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto r = Run("--data-dir " + data.string() + " --autoplay --frames 120");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    size_t busy = 0;
    for (size_t at = 0; (at = r.err.find("is busy: another program holds it locked", at)) != std::string::npos; ++at)
        ++busy;
    EXPECT_EQ(busy, 1u) << r.err;
    EXPECT_EQ(r.err.find("database is locked"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("changes could not be saved"), std::string::npos) << r.err;
}
