// Every authored level, played by the bot from a fresh store, is won; a run steered straight
// into the first blade is lost.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
class AutoplayLevelsTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("wyrm-autoplay-" + std::to_string(::getpid()));
    AutoplayLevelsTest() { fs::create_directories(dir); }
    ~AutoplayLevelsTest() override { fs::remove_all(dir); }

    nlohmann::json Play(const std::string& name, const std::string& args) {
        fs::remove_all(dir / name);
        const std::string dump = (dir / (name + ".json")).string();
        const std::string cmd = std::string(WYRM_APP_PATH) + " --headless --data-dir " + (dir / name).string() + " " + args +
                                " --seconds 90 --dump " + dump + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << cmd;
        std::ifstream in(dump);
        return nlohmann::json::parse(in);
    }
};
}  // namespace

TEST_F(AutoplayLevelsTest, EveryLevelIsWonWithFinishesAlternating) {
    int count = 0;
    for (const auto& e : fs::directory_iterator(fs::path(WYRM_SOURCE_DIR) / "assets" / "levels")) count += e.path().extension() == ".json";
    ASSERT_GE(count, 20);
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        auto d = Play("level" + std::to_string(n), "--level " + std::to_string(n) + " --autoplay --until Win");
        EXPECT_EQ(d["gameState"], "Win");
        EXPECT_EQ(d["level"]["index"], n - 1);
        EXPECT_EQ(d["level"]["finishType"], n % 2 == 1 ? "Down" : "Tower");
        EXPECT_GE(d["snake"]["length"].get<int>(), 4);
    }
}

TEST_F(AutoplayLevelsTest, SteeringIntoTheBladeLosesTheLevel) {
    // Level 2 has a blade across the middle of the track; holding straight meets it.
    std::ofstream(dir / "blade.json") << R"([{"at": 1.5, "state": "Playing"}, {"at": 1.5, "joystick": [0, 0.6]}])";
    auto d = Play("blade", "--level 2 --script " + (dir / "blade.json").string() + " --until Fail");
    EXPECT_EQ(d["gameState"], "Fail");
    const double z = d["snake"]["head"][2].get<double>();
    EXPECT_GT(z, 42.0);
    EXPECT_LT(z, 47.0);
}
