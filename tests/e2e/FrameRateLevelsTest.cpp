// A level played by the bot ends the same at 20, 30, 60 and 120 frames a second: won, with
// the same length give or take a tower's last count.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

int CountLevels() {
    int count = 0;
    for (const auto& e : fs::directory_iterator(fs::path(WYRM_SOURCE_DIR) / "assets" / "levels")) count += e.path().extension() == ".json";
    return count;
}

#ifdef WYRM_SANITIZE
fs::path LevelFile(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%03d.json", n);
    return fs::path(WYRM_SOURCE_DIR) / "assets" / "levels" / name;
}

bool HasSlider(int n) {
    std::ifstream in(LevelFile(n));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    return text.find("_Slider\"") != std::string::npos;
}
#endif

// Every level; a sanitizer build (ten times slower) plays the first with a slider and the last.
std::vector<int> LevelsToPlay() {
    std::vector<int> out;
    const int count = CountLevels();
#ifdef WYRM_SANITIZE
    for (int n = 1; n < count; ++n)
        if (HasSlider(n)) {
            out.push_back(n);
            break;
        }
    out.push_back(count);
#else
    for (int n = 1; n <= count; ++n) out.push_back(n);
#endif
    return out;
}

class FrameRateLevelsTest : public ::testing::TestWithParam<int> {
protected:
    fs::path dir = fs::temp_directory_path() /
                   ("wyrm-framerate-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    FrameRateLevelsTest() { fs::create_directories(dir); }
    ~FrameRateLevelsTest() override { fs::remove_all(dir); }

    struct Outcome {
        std::string state;
        long long length = 0;
    };
    Outcome Play(int level, int fps) {
        const std::string name = std::to_string(fps);
        const std::string dump = (dir / (name + ".json")).string();
        char frame[32];
        std::snprintf(frame, sizeof frame, "%.10f", 1.0 / fps);
        const std::string cmd = std::string(WYRM_APP_PATH " --headless --data-dir ") + (dir / name).string() + " --level " +
                                std::to_string(level) + " --autoplay --until Win --seconds 90 --frame-time " + frame +
                                " --dump " + dump + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << cmd;
        std::ifstream in(dump);
        if (!in) return {"no dump", 0};
        const auto d = nlohmann::json::parse(in);
        return {d["gameState"].get<std::string>(), d["snake"]["length"].get<long long>()};
    }
};

}  // namespace

TEST_P(FrameRateLevelsTest, EndsTheSameAtEveryFrameRate) {
    const int level = GetParam();
    const Outcome ref = Play(level, 60);
    EXPECT_EQ(ref.state, "Win") << "at 60 fps";
    for (int fps : {20, 30, 120}) {
        const Outcome o = Play(level, fps);
        EXPECT_EQ(o.state, ref.state) << fps << " fps";
        // A tower's count may stop one short at some frame times: a little slack, not a wall's worth.
        const long long slack = std::max<long long>(2, ref.length / 50);
        EXPECT_LE(std::llabs(o.length - ref.length), slack) << fps << " fps: length " << o.length << ", at 60 fps " << ref.length;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FrameRateLevelsTest, ::testing::ValuesIn(LevelsToPlay()),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });
