// A level ends the same at 10, 20, 30, 60 and 120 frames a second, played by the bot (won),
// held straight or weaving at random: the same state, with the same length give or take a
// tower's last count. And at every frame rate the level is loaded before play begins, and play
// before the finish.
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
    for (const auto& e : fs::directory_iterator(fs::path(WYRM_SOURCE_DIR) / "assets" / "levels"))
        count += e.path().extension() == ".json";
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
        std::vector<std::string> states;  // in the order the run first entered them
    };
    Outcome Play(int level, const std::string& strategy, int fps) {
        const std::string name = strategy.substr(0, strategy.find(':')) + std::to_string(fps);
        const std::string dump = (dir / (name + ".json")).string(), trace = (dir / (name + ".jsonl")).string();
        char frame[32];
        std::snprintf(frame, sizeof frame, "%.10f", 1.0 / fps);
        const std::string play = strategy == "bot" ? " --autoplay" : " --strategy " + strategy;
        fs::remove_all(dir / name);
        const std::string cmd = std::string(WYRM_APP_PATH " --headless --data-dir ") + (dir / name).string() +
                                " --level " + std::to_string(level) + play +
                                " --until Win,Fail --seconds 90 --frame-time " + frame + " --dump " + dump + " --trace " +
                                trace + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << cmd;
        std::ifstream in(dump);
        if (!in) return {"no dump", 0, {}};
        const auto d = nlohmann::json::parse(in);
        Outcome o{d["gameState"].get<std::string>(), d["snake"]["length"].get<long long>(), {}};
        std::ifstream lines(trace);
        for (std::string line; std::getline(lines, line);) {
            const std::string state = nlohmann::json::parse(line)["state"];
            if (std::find(o.states.begin(), o.states.end(), state) == o.states.end()) o.states.push_back(state);
        }
        return o;
    }
};

// The states a run enters, in the order a level is played; a run may stop at any of them.
const std::vector<std::string> kOrder = {"InitLevel", "LoadedLevel", "Playing", "MoveToFinishPoint",
                                         "EndShow",   "Fail",        "Win"};

bool InOrder(const std::vector<std::string>& states) {
    size_t at = 0;
    for (const std::string& s : states) {
        const auto it = std::find(kOrder.begin(), kOrder.end(), s);
        if (it == kOrder.end() || size_t(it - kOrder.begin()) < at) return false;
        at = size_t(it - kOrder.begin());
    }
    return states.size() >= 3 && states[1] == "LoadedLevel" && states[2] == "Playing";
}

}  // namespace

TEST_P(FrameRateLevelsTest, EndsTheSameAtEveryFrameRate) {
    const int level = GetParam();
    for (const std::string strategy : {"bot", "straight", "weave:1", "weave:2", "weave:3"}) {
        SCOPED_TRACE(strategy);
        const Outcome ref = Play(level, strategy, 60);
        if (strategy == "bot") {
            EXPECT_EQ(ref.state, "Win") << "at 60 fps";
        }
        EXPECT_TRUE(InOrder(ref.states)) << "at 60 fps: " << ::testing::PrintToString(ref.states);
        for (int fps : {10, 20, 30, 120}) {
            const Outcome o = Play(level, strategy, fps);
            EXPECT_EQ(o.state, ref.state) << fps << " fps";
            EXPECT_TRUE(InOrder(o.states)) << fps << " fps: " << ::testing::PrintToString(o.states);
            // A tower's count may stop one short at some frame times: a little slack, not a wall's worth.
            const long long slack = std::max<long long>(2, ref.length / 50);
            EXPECT_LE(std::llabs(o.length - ref.length), slack)
                << fps << " fps: length " << o.length << ", at 60 fps " << ref.length;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FrameRateLevelsTest, ::testing::ValuesIn(LevelsToPlay()),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });
