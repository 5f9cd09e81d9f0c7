// A run whose rewarded videos are answered on the host's stand-in, pressed by a script.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

class HostStandInRunTest : public ::testing::Test {
protected:
    fs::path dir;
    HostStandInRunTest() {
        dir = fs::temp_directory_path() / ("wyrm-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~HostStandInRunTest() override { fs::remove_all(dir); }

    int Run(const std::string& args) {
        std::string cmd = std::string(WYRM_APP_PATH " --headless --data-dir ") + (dir / "data").string() + " " + args +
                          " 2>" + (dir / "stderr.txt").string() + " >/dev/null";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    nlohmann::json Dump(const std::string& name) {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    }
    static bool Lists(const nlohmann::json& panels, const std::string& name) {
        return std::find(panels.begin(), panels.end(), name) != panels.end();
    }
};

TEST_F(HostStandInRunTest, RevivalWaitsForTheStandInsTakeButton) {
    std::ofstream(dir / "script.json") << R"([
        {"at": 1.5, "state": "Playing"},
        {"at": 2.0, "state": "Fail"},
        {"at": 4.0, "dump": ")" << (dir / "interstitial.json").string()
                                       << R"("},
        {"at": 4.1, "click": "BtnEvent_CloseInterstitial"},
        {"at": 4.5, "click": "BtnEvent_Resurgence"},
        {"at": 5.0, "click": "BtnEvent_TakeReward"},
        {"at": 5.2, "dump": ")" << (dir / "locked.json").string()
                                       << R"("},
        {"at": 8.0, "click": "BtnEvent_TakeReward"},
        {"at": 8.5, "dump": ")" << (dir / "taken.json").string()
                                       << R"("},
        {"at": 9, "quit": true}
    ])";
    ASSERT_EQ(Run("--host ask --script " + (dir / "script.json").string()), 0);

    auto inter = Dump("interstitial.json");
    EXPECT_EQ(inter["host"]["policy"], "ask");
    EXPECT_TRUE(Lists(inter["panels"], "HostStandIn/Interstitial"));

    auto locked = Dump("locked.json");
    EXPECT_EQ(locked["gameState"], "Fail") << "the reward is locked while the video runs";
    EXPECT_TRUE(locked["host"]["videoPending"].get<bool>());
    EXPECT_TRUE(Lists(locked["panels"], "HostStandIn/Video"));
    EXPECT_FALSE(Lists(locked["panels"], "HostStandIn/Interstitial"));

    auto taken = Dump("taken.json");
    EXPECT_EQ(taken["gameState"], "Playing");
    EXPECT_FALSE(taken["host"]["videoPending"].get<bool>());
    EXPECT_FALSE(Lists(taken["panels"], "HostStandIn/Video"));
}

TEST_F(HostStandInRunTest, HeadlessRunsKeepTheHostsOwnAnswerWithoutTheStandIn) {
    std::ofstream(dir / "script.json") << R"([
        {"at": 1.5, "state": "Playing"},
        {"at": 2.0, "state": "Fail"},
        {"at": 4.0, "click": "BtnEvent_Resurgence"},
        {"at": 4.1, "dump": ")" << (dir / "asked.json").string()
                                       << R"("},
        {"at": 6.0, "dump": ")" << (dir / "answered.json").string()
                                       << R"("},
        {"at": 6.1, "quit": true}
    ])";
    ASSERT_EQ(Run("--script " + (dir / "script.json").string()), 0);
    auto asked = Dump("asked.json");
    EXPECT_EQ(asked["host"]["policy"], "reward");
    EXPECT_TRUE(asked["host"]["videoPending"].get<bool>());
    EXPECT_FALSE(Lists(asked["panels"], "HostStandIn/Video"));
    EXPECT_FALSE(Lists(asked["panels"], "HostStandIn/Interstitial"));
    EXPECT_EQ(Dump("answered.json")["gameState"], "Playing");
}

}  // namespace
