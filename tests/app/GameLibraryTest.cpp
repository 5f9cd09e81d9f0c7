// Loads the game library as SDL's activity does (dlopen, then its SDL_main) and runs the game
// headless through it, twice in one process, as the activity may after a finish.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using EntryFn = int (*)(int, char**);

class GameLibraryTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("wyrm-lib-" + std::to_string(::getpid()));
    void* lib = nullptr;
    EntryFn entry = nullptr;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Loaded once and kept, as the activity's process keeps it: what the game keeps for the
        // whole process (caches of painted art, say) stays reachable.
        static void* const loaded = ::dlopen(WYRM_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        lib = loaded;
        ASSERT_NE(lib, nullptr) << ::dlerror();
        entry = reinterpret_cast<EntryFn>(::dlsym(lib, "SDL_main"));
        ASSERT_NE(entry, nullptr) << ::dlerror();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Calls the entry with argv as the activity builds it: the program name first.
    int Call(std::vector<std::string> args) {
        args.insert(args.begin(), "libmain.so");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return entry(int(args.size()), argv.data());
    }
    json Read(const std::string& name) {
        std::ifstream in(dir / name);
        return json::parse(in);
    }
};

}  // namespace

TEST_F(GameLibraryTest, ExportsOnlyTheEntryAndTheHostsNativeMethods) {
    // Nothing of the engine leaks into the loader's table, where it could meet another copy.
    EXPECT_EQ(::dlsym(lib, "_ZN6Engine7Runtime7CurrentEv"), nullptr);
    EXPECT_EQ(::dlsym(lib, "main"), nullptr);
}

TEST_F(GameLibraryTest, PlaysLevelOneHeadlessAndAgainInTheSameProcess) {
    std::vector<json> dumps;
    for (int run = 0; run < 2; ++run) {
        const std::string data = (dir / ("data" + std::to_string(run))).string();
        const std::string dump = "run" + std::to_string(run) + ".json";
        ASSERT_EQ(Call({"--headless", "--assets", WYRM_ASSETS_DIR, "--data-dir", data, "--level", "1", "--autoplay",
                        "--now", "2026-03-02T10:00:00", "--until", "Win", "--seconds", "60", "--dump",
                        (dir / dump).string()}),
                  0)
            << "run " << run;
        json d = Read(dump);
        EXPECT_EQ(d["gameState"], "Win") << "run " << run;
        EXPECT_TRUE(fs::exists(fs::path(data) / "settings.db")) << "run " << run;
        dumps.push_back(d);
    }
    // The second start inherits nothing from the first: same frames, same ending.
    EXPECT_EQ(dumps[0]["frame"], dumps[1]["frame"]);
    EXPECT_EQ(dumps[0]["time"], dumps[1]["time"]);
    EXPECT_EQ(dumps[0]["snake"], dumps[1]["snake"]);
    EXPECT_EQ(dumps[0]["player"], dumps[1]["player"]);
}

TEST_F(GameLibraryTest, RefusesABadOptionWithItsExitCodeAndStillRunsAfterwards) {
    EXPECT_EQ(Call({"--no-such-option"}), 2);
    EXPECT_EQ(Call({"--headless", "--assets", WYRM_ASSETS_DIR, "--data-dir", (dir / "d").string(), "--frames", "30"}), 0);
}
