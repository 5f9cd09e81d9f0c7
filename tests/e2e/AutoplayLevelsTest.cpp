// Every authored level, played by the bot from a fresh store, is won with the snake's head well
// inside the picture all the way; a run steered straight into the first blade is lost.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
class AutoplayLevelsTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("wyrm-autoplay-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    AutoplayLevelsTest() { fs::create_directories(dir); }
    ~AutoplayLevelsTest() override { fs::remove_all(dir); }

    nlohmann::json Play(const std::string& name, const std::string& args) {
        fs::remove_all(dir / name);
        const std::string dump = (dir / (name + ".json")).string();
        const std::string cmd = std::string(WYRM_APP_PATH " --headless --data-dir ") + (dir / name).string() + " " +
                                args + " --seconds 90 --dump " + dump + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << cmd;
        std::ifstream in(dump);
        return nlohmann::json::parse(in);
    }
};
}  // namespace

int LevelCount() {
    int count = 0;
    for (const auto& e : fs::directory_iterator(fs::path(WYRM_SOURCE_DIR) / "assets" / "levels"))
        count += e.path().extension() == ".json";
    return count;
}

// The levels to play: all of them, except in a sanitizer build (ten times slower), which plays
// the first three, the first of every world and the last, so its run stays short.
std::vector<int> LevelsToPlay() {
    std::vector<int> out;
    const int count = LevelCount();
    for (int n = 1; n <= count; ++n)
#ifdef WYRM_SANITIZE
        if (n <= 3 || n % 10 == 1 || n == count)
#endif
            out.push_back(n);
    return out;
}

class AutoplayEachLevelTest : public AutoplayLevelsTest, public ::testing::WithParamInterface<int> {};

TEST(AutoplayLevelSetTest, FortyLevelsAreAuthored) { EXPECT_EQ(LevelCount(), 40); }

// Frames of a trace, from the first in Playing to the first in Win, where the head is not in
// front of the camera inside the central 80% of the picture (at most `limit` of them, described).
std::vector<std::string> FramesOffCentre(std::istream& trace, size_t limit, int& checked) {
    static const std::set<std::string> kShown = {"Playing", "MoveToFinishPoint", "EndShow", "EndShow_Tower", "Win"};
    std::vector<std::string> off;
    bool started = false;
    checked = 0;
    for (std::string line; std::getline(trace, line);) {
        const auto f = nlohmann::json::parse(line);
        const std::string state = f["state"];
        started = started || state == "Playing";
        if (!started || !kShown.count(state)) continue;
        ++checked;
        const auto& s = f["screen"];
        const bool inside = s.is_array() && s[0] >= 0.1 && s[0] <= 0.9 && s[1] >= 0.1 && s[1] <= 0.9;
        if (!inside && off.size() < limit)
            off.push_back("frame " + f["frame"].dump() + " " + state + " (" + f["cameraMode"].get<std::string>() +
                          "): head " + f["head"].dump() + " on screen at " + s.dump());
        if (state == "Win") break;
    }
    return off;
}

TEST_P(AutoplayEachLevelTest, IsWonWithTheFinishOfItsTurnAndTheHeadFramed) {
    const int n = GetParam();
    const fs::path trace = dir / "trace.jsonl";
    auto d = Play("level" + std::to_string(n),
                  "--level " + std::to_string(n) + " --autoplay --until Win --trace " + trace.string());
    EXPECT_EQ(d["gameState"], "Win");
    EXPECT_EQ(d["level"]["index"], n - 1);
    EXPECT_EQ(d["level"]["finishType"], n % 2 == 1 ? "Down" : "Tower");
    EXPECT_GE(d["snake"]["length"].get<int>(), 4);

    std::ifstream in(trace);
    int checked = 0;
    const auto off = FramesOffCentre(in, 5, checked);
    EXPECT_GT(checked, 600) << "a level is played for more than ten seconds";
    for (const auto& f : off) ADD_FAILURE() << f;
}

TEST(FramingCheckTest, FindsEveryFrameOffCentreOrBehindTheCameraFromPlayingToWin) {
    // Before Playing and after the first Win frame nothing counts.
    std::istringstream trace(R"({"frame":1,"state":"LoadedLevel","cameraMode":"Main","head":[0,0,0],"screen":null}
{"frame":2,"state":"Playing","cameraMode":"Main","head":[0,0,1],"screen":[0.5,0.3]}
{"frame":3,"state":"Playing","cameraMode":"Main","head":[0,0,2],"screen":[0.95,0.3]}
{"frame":4,"state":"EndShow","cameraMode":"Finish","head":[0,0,3],"screen":null}
{"frame":5,"state":"EndShow","cameraMode":"Finish","head":[0,0,4],"screen":[0.5,0.05]}
{"frame":6,"state":"Fail","cameraMode":"Finish","head":[0,0,4],"screen":null}
{"frame":7,"state":"Win","cameraMode":"Finish","head":[0,0,4],"screen":[0.1,0.9]}
{"frame":8,"state":"Win","cameraMode":"Finish","head":[0,0,4],"screen":null}
)");
    int checked = 0;
    const auto off = FramesOffCentre(trace, 10, checked);
    EXPECT_EQ(checked, 5);
    ASSERT_EQ(off.size(), 3u);
    EXPECT_NE(off[0].find("frame 3 Playing"), std::string::npos) << off[0];
    EXPECT_NE(off[1].find("frame 4 EndShow (Finish)"), std::string::npos) << off[1];
    EXPECT_NE(off[2].find("frame 5"), std::string::npos) << off[2];
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayEachLevelTest, ::testing::ValuesIn(LevelsToPlay()),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// The first level whose first obstacle on the track's centre line is a blade, and that blade's z.
std::pair<int, double> FirstCentreBlade() {
    for (int n = 1; n <= LevelCount(); ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "level_%03d.json", n);
        std::ifstream in(fs::path(WYRM_SOURCE_DIR) / "assets" / "levels" / name);
        const auto level = nlohmann::json::parse(in);
        for (const auto& it : level["LevelItemCfgs"]) {
            const std::string kind = it["ItemName"];
            if (kind.rfind("Wall_", 0) == 0 || kind == "ClampGate" || std::fabs(it["Position"][0].get<double>()) > 1.0)
                continue;
            if (kind == "Blade") return {n, it["Position"][2].get<double>()};
            break;
        }
    }
    return {0, 0.0};
}

TEST_F(AutoplayLevelsTest, SteeringIntoTheBladeLosesTheLevel) {
    const auto [level, bladeZ] = FirstCentreBlade();
    ASSERT_GT(level, 0) << "no level puts a blade first on the centre line";
    std::ofstream(dir / "blade.json") << R"([{"at": 1.5, "state": "Playing"}, {"at": 1.5, "joystick": [0, 0.6]}])";
    auto d = Play("blade",
                  "--level " + std::to_string(level) + " --script " + (dir / "blade.json").string() + " --until Fail");
    EXPECT_EQ(d["gameState"], "Fail");
    const double z = d["snake"]["head"][2].get<double>();
    EXPECT_GT(z, bladeZ - 3.0);
    EXPECT_LT(z, bladeZ + 2.0);
}

// A new player holding the stick straight wins the first three levels: every wall sign shows up
// on the way and nothing cuts a straight run.
TEST_F(AutoplayLevelsTest, TheTeachingLevelsAreWonStraightAhead) {
    for (int n : {1, 2, 3}) {
        auto d = Play("straight" + std::to_string(n),
                      "--level " + std::to_string(n) + " --strategy straight --until Win,Fail");
        EXPECT_EQ(d["gameState"], "Win") << "level " << n;
        EXPECT_EQ(d["autoplay"]["strategy"], "straight");
    }
}

// The simple strategies the difficulty report plays end in a win or a loss, never a stall.
TEST_F(AutoplayLevelsTest, SimpleStrategiesEndTheirRun) {
    for (const char* s : {"left", "right", "weave:7"}) {
        auto d = Play(std::string("s") + s[0], std::string("--level 4 --strategy ") + s + " --until Win,Fail");
        EXPECT_TRUE(d["gameState"] == "Win" || d["gameState"] == "Fail") << s;
        EXPECT_EQ(d["autoplay"]["strategy"], s);
    }
}
