// The file access every loader uses: plain files, and paths that run through a zip archive.
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include "engine/core/AssetFiles.hpp"
#include "support/ZipWriter.hpp"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

class AssetFilesTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("wyrm-assetfiles-" + std::to_string(::getpid()));
    std::string zip;
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "folder" / "sounds");
        std::ofstream(dir / "folder" / "a.json") << "{\"a\": 1}";
        std::ofstream(dir / "folder" / "sounds" / "x.ogg") << "OggS";
        zip = (dir / "pkg.apk").string();
        WyrmTest::WriteZip(zip, {{"assets/a.json", "{\"a\": 1}"},
                                 {"assets/sounds/x.ogg", "OggS", true},
                                 {"assets/sounds/y.wav", "RIFF"},
                                 {"assets/sounds/deeper/z.ogg", "OggS"},
                                 {"top.txt", ""}});
    }
    void TearDown() override {
        AssetFiles::CloseArchives();
        fs::remove_all(dir);
    }
};

}  // namespace

TEST_F(AssetFilesTest, AFolderAndAnArchiveOfItAnswerAlike) {
    const std::string folder = (dir / "folder").string();
    for (const std::string& root : {folder, zip + "/assets"}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(AssetFiles::Read(root + "/a.json").value_or("?"), "{\"a\": 1}");
        EXPECT_EQ(AssetFiles::Read(root + "/sounds/x.ogg").value_or("?"), "OggS");
        EXPECT_TRUE(AssetFiles::IsFile(root + "/a.json"));
        EXPECT_FALSE(AssetFiles::IsFile(root + "/sounds"));
        EXPECT_TRUE(AssetFiles::IsFolder(root + "/sounds"));
        EXPECT_TRUE(AssetFiles::IsFolder(root + "/sounds/"));
        EXPECT_FALSE(AssetFiles::IsFolder(root + "/a.json"));
        EXPECT_FALSE(AssetFiles::IsFile(root + "/missing.json"));
        std::string why;
        EXPECT_FALSE(AssetFiles::Read(root + "/missing.json", &why));
        EXPECT_NE(why.find("missing.json"), std::string::npos) << why;
    }
    EXPECT_EQ(AssetFiles::List((dir / "folder" / "sounds").string()), (std::vector<std::string>{"x.ogg"}));
    // Files directly in the folder only, sorted; folders the archive never lists still exist.
    EXPECT_EQ(AssetFiles::List(zip + "/assets/sounds"), (std::vector<std::string>{"x.ogg", "y.wav"}));
    EXPECT_TRUE(AssetFiles::IsFolder(zip + "/assets/sounds/deeper"));
    EXPECT_EQ(AssetFiles::Read(zip + "/top.txt").value_or("?"), "");
    EXPECT_TRUE(AssetFiles::InArchive(zip + "/assets/a.json"));
    EXPECT_FALSE(AssetFiles::InArchive((dir / "folder" / "a.json").string()));
}

TEST_F(AssetFilesTest, APackageReplacedOnDiskIsReadAfresh) {
    EXPECT_EQ(AssetFiles::Read(zip + "/assets/a.json").value_or("?"), "{\"a\": 1}");
    WyrmTest::WriteZip(zip, {{"assets/a.json", "{\"a\": 2, \"longer\": true}"}});
    EXPECT_EQ(AssetFiles::Read(zip + "/assets/a.json").value_or("?"), "{\"a\": 2, \"longer\": true}");
    EXPECT_FALSE(AssetFiles::IsFile(zip + "/assets/sounds/x.ogg"));
}

TEST_F(AssetFilesTest, AFileThatIsNoArchiveIsAnErrorNamingIt) {
    const std::string bad = (dir / "bad.zip").string();
    std::ofstream(bad) << "this is not a zip archive";
    std::string why;
    EXPECT_FALSE(AssetFiles::Read(bad + "/config/game.json", &why));
    EXPECT_NE(why.find(bad), std::string::npos) << why;
    EXPECT_NE(why.find("zip"), std::string::npos) << why;
    EXPECT_FALSE(AssetFiles::IsFolder(bad + "/config"));
    EXPECT_TRUE(AssetFiles::List(bad + "/config").empty());
}

TEST_F(AssetFilesTest, ADamagedEntryFailsItsCheckInsteadOfReadingGarbage) {
    const std::string damaged = (dir / "damaged.zip").string();
    std::vector<WyrmTest::ZipEntry> entries(1);
    entries[0].name = "a.txt";
    entries[0].data.assign(4000, 'a');
    entries[0].data += "the end";
    entries[0].stored = true;
    WyrmTest::WriteZip(damaged, entries);
    // Flip a byte of the stored data: the size still matches, the checksum does not.
    {
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(f)), {});
        const size_t at = all.find("the end");
        ASSERT_NE(at, std::string::npos);
        f.seekp(std::streamoff(at));
        f.put('T');
    }
    std::string why;
    EXPECT_FALSE(AssetFiles::Read(damaged + "/a.txt", &why));
    EXPECT_NE(why.find("a.txt"), std::string::npos) << why;
}
