// wyrmpath --level FILE.json plays an authored file as it stands, without a change to the
// configuration, and names what is wrong with a bad one.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
class LevelFileRunTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("wyrm-levelfile-" + std::to_string(::getpid()));
    LevelFileRunTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~LevelFileRunTest() override { fs::remove_all(dir); }

    int Run(const std::string& args, std::string* err) {
        const std::string errFile = (dir / "stderr.txt").string();
        const std::string cmd = std::string(WYRM_APP_PATH) + " --headless --data-dir " + (dir / "data").string() + " " +
                                args + " 2>" + errFile + " >/dev/null";
        const int status = std::system(cmd.c_str());
        std::ifstream e(errFile);
        *err = std::string((std::istreambuf_iterator<char>(e)), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

// One choice of walls and a blade on the right, 47 units long.
const char* kAuthored = R"({
  "FinishPos": [0, 0, 47],
  "LevelGroundCfgs": [
    {"ItemName": "Ground_Start", "Position": [0, 0, -15], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]},
    {"ItemName": "Ground_Straight_50", "Position": [0, 0, 0], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]}
  ],
  "LevelItemCfgs": [
    {"ItemName": "Wall_Two", "Position": [0, 0, 14], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1],
     "WallNumList": [7, 2], "WallCalTypeList": ["Add", "Mult"]},
    {"ItemName": "Blade", "Position": [2.3, 0, 30], "Rotate": [0, 0, 0, 1], "Scale": [1, 1, 1]}
  ]
})";
}  // namespace

TEST_F(LevelFileRunTest, PlaysTheFileAsItStands) {
    const std::string file = Write("mine.json", kAuthored);
    std::string err;
    ASSERT_EQ(Run("--level " + file + " --autoplay --until Win,Fail --dump " + (dir / "d.json").string(), &err), 0) << err;
    std::ifstream in(dir / "d.json");
    const auto d = nlohmann::json::parse(in);
    EXPECT_EQ(d["gameState"], "Win");
    EXPECT_EQ(d["level"]["finish"], nlohmann::json::array({0.0, 0.0, 47.0}));
    // The bot took the doubling wall: 12 x 2.
    EXPECT_EQ(d["snake"]["length"], 24);
}

TEST_F(LevelFileRunTest, ABadFileOrOptionIsNamed) {
    std::string text = kAuthored;
    text.replace(text.find("\"Blade\""), 7, "\"Blades\"");
    const std::string unknown = Write("unknown.json", text);
    const std::string missing = (dir / "missing.json").string();
    struct Case {
        std::string level;
        int exit;
        std::string error;
    } cases[] = {
        {unknown, 1,
         "wyrmpath: " + unknown + ": field 'LevelItemCfgs[1].ItemName': no template 'Wyrmpath/Prefab/LevelItem/Blades'"},
        {missing, 1, "wyrmpath: " + missing + ": "},
        {"three", 2, "wyrmpath: --level takes a level number from 1 up or a level file FILE.json, got 'three'"},
        {"0", 2, "wyrmpath: --level takes a level number from 1 up"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(Run("--frames 5 --level " + c.level, &err), c.exit) << c.level;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
}
