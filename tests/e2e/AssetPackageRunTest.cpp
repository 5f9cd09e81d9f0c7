// The game read from a zip archive of its assets, as an application package holds them, plays
// exactly as from the folder.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "ScriptedRun.hpp"
#include "support/ZipWriter.hpp"

namespace fs = std::filesystem;

namespace {

class AssetPackageRunTest : public WyrmTest::ScriptedRun {
protected:
    AssetPackageRunTest() : ScriptedRun("wyrm-package") {}
    std::string Slurp(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int Level1(const std::string& assets, const std::string& tag) {
        fs::remove_all(dir / "data");
        return Run("--assets " + assets + " --level 1 --autoplay --until Win,Fail --now 2026-03-02T10:00:00 --trace " +
                       P("trace-" + tag + ".jsonl") + " --audio-out " + P(tag + ".wav") + " --dump " + P(tag + ".json"),
                   nlohmann::json::array());
    }
};

}  // namespace

TEST_F(AssetPackageRunTest, LevelOneFromAPackageEndsAsFromTheFolder) {
    const fs::path assets = fs::path(WYRM_SOURCE_DIR) / "assets";
    // At the archive's top, and under assets/ as in an application package.
    WyrmTest::WriteZip(P("top.zip"), WyrmTest::FolderEntries(assets, ""));
    WyrmTest::WriteZip(P("game.apk"), WyrmTest::FolderEntries(assets, "assets/"));

    ASSERT_EQ(Level1(assets.string(), "folder"), 0) << err;
    const std::string trace = Slurp("trace-folder.jsonl"), sound = Slurp("folder.wav");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(Dump("folder.json")["gameState"], "Win");
    for (const std::string pkg : {"top.zip", "game.apk"}) {
        ASSERT_EQ(Level1(P(pkg), pkg), 0) << pkg << ": " << err;
        EXPECT_TRUE(Slurp("trace-" + pkg + ".jsonl") == trace) << pkg << ": the trace differs from the folder's";
        // Every sound was found in the package and played at the same moments.
        EXPECT_TRUE(Slurp(pkg + ".wav") == sound) << pkg << ": the recording differs from the folder's";
        EXPECT_EQ(Dump(pkg + ".json")["player"], Dump("folder.json")["player"]) << pkg;
    }
}

TEST_F(AssetPackageRunTest, APackageWithoutTheGameOrNoArchiveAtAllIsRefusedByName) {
    WyrmTest::WriteZip(P("empty.zip"), {{"readme.txt", "nothing here"}});
    std::ofstream(P("junk.zip")) << "not an archive";
    for (const std::string pkg : {"empty.zip", "junk.zip", "missing.zip"}) {
        EXPECT_EQ(Run("--assets " + P(pkg) + " --frames 5", nlohmann::json::array()), 1) << pkg;
        EXPECT_NE(err.find(P(pkg)), std::string::npos) << err;
    }
}
