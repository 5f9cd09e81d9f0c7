// Hazards as whole runs meet them: a snake held straight over floor spikes, and a snake that
// failed on a hazard and lies still under the result panel.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class HazardRunTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("wyrm-hazard-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    HazardRunTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~HazardRunTest() override { fs::remove_all(dir); }

    // The final dump of a headless run with `args`.
    json Play(const std::string& args) {
        fs::remove_all(dir / "data");
        const std::string cmd = std::string(WYRM_APP_PATH) + " --headless --data-dir " + (dir / "data").string() + " " +
                                args + " --dump " + (dir / "d.json").string() + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << cmd;
        std::ifstream in(dir / "d.json");
        return in ? json::parse(in) : json();
    }
};

json Placed(const std::string& item, double z) {
    return {{"ItemName", item}, {"Position", {0, 0, z}}, {"Rotate", {0, 0, 0, 1}}, {"Scale", {1, 1, 1}}};
}

}  // namespace

TEST_F(HazardRunTest, ASnakeHeldStraightCrossesFloorSpikesThatAreDownWhenItComes) {
    // The shipped assets with a first level of one spike row in the middle of a straight track.
    const fs::path assets = dir / "assets";
    fs::copy(fs::path(WYRM_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    int crossed = 0;
    std::vector<std::string> outcomes;
    for (int k = 0; k < 10; ++k) {
        const double z = 10.0 + 1.7 * k;  // ten places a fifth of the spikes' cycle apart
        json level = {{"FinishPos", {0, 0, 60}},
                      {"LevelGroundCfgs",
                       {Placed("Ground_Start", -15), Placed("Ground_Straight_50", 0), Placed("Ground_Straight_50", 50)}},
                      {"LevelItemCfgs", {Placed("Spikes", z)}}};
        std::ofstream(assets / "levels" / "level_001.json") << level.dump();
        const json d = Play("--assets " + assets.string() +
                            " --level 1 --strategy straight --until Win,Fail --seconds 40");
        ASSERT_TRUE(d.is_object());
        const bool won = d["gameState"] == "Win";
        crossed += won;
        outcomes.push_back(std::to_string(z) + ": " + d["gameState"].get<std::string>());
        // A crossing may cost the tail, never the first four segments.
        if (won) {
            EXPECT_GE(d["snake"]["length"].get<int>(), 4);
        }
    }
    EXPECT_GE(crossed, 1) << ::testing::PrintToString(outcomes);
}

TEST_F(HazardRunTest, AfterAFailureOnAHazardTheSnakeKeepsItsLength) {
    // Runs that end on a hammer, a blade or spikes; the run goes on under the result panel.
    const char* runs[] = {"--level 8 --strategy straight", "--level 39 --strategy straight",
                          "--level 11 --strategy weave:2", "--level 25 --strategy weave:1",
                          "--level 34 --strategy weave:1"};
    int failed = 0;
    for (const char* args : runs) {
        SCOPED_TRACE(args);
        const fs::path trace = dir / "t.jsonl";
        Play(std::string(args) + " --seconds 40 --until Win --trace " + trace.string());
        std::ifstream in(trace);
        int failLength = -1, failFrame = 0;
        for (std::string line; std::getline(in, line);) {
            const json f = json::parse(line);
            if (failLength < 0) {
                if (f["state"] == "Fail") failLength = f["length"].get<int>(), failFrame = f["frame"].get<int>();
                continue;
            }
            ASSERT_EQ(f["length"].get<int>(), failLength)
                << "frame " << f["frame"] << ", " << f["frame"].get<int>() - failFrame << " after the failure";
        }
        failed += failLength >= 0;
    }
    EXPECT_GE(failed, 3) << "the runs no longer fail: pick others";
}

TEST_F(HazardRunTest, ARevivePlaysOnWithTheLengthTheSnakeHadAtTheFailure) {
    // A long snake that a hazard stops on level 11; the video for a revive is watched at 22 s.
    const fs::path script = dir / "revive.json", trace = dir / "t.jsonl";
    std::ofstream(script) << R"([{"at": 22, "click": "BtnEvent_Resurgence"}])";
    Play("--level 11 --strategy weave:2 --host reward --seconds 24 --script " + script.string() + " --trace " +
         trace.string());
    std::ifstream in(trace);
    int failLength = -1, revived = -1;
    for (std::string line; std::getline(in, line);) {
        const json f = json::parse(line);
        if (failLength < 0 && f["state"] == "Fail") failLength = f["length"].get<int>();
        if (failLength >= 0 && f["state"] == "Playing") {
            revived = f["length"].get<int>();
            break;
        }
    }
    ASSERT_GT(failLength, 5) << "the run no longer fails with a long snake: pick another";
    EXPECT_EQ(revived, failLength);
}
