#include <filesystem>
#include <fstream>
#include "engine/io/JsonFile.hpp"
#include "engine/io/SettingsStore.hpp"
#include "engine/platform/Device.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
namespace fs = std::filesystem;

namespace {
class SettingsStoreTest : public WyrmTest::EngineFixture {
protected:
    fs::path dir;
    SettingsStoreTest() {
        dir = fs::temp_directory_path() / ("wyrm-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SettingsStoreTest() override { fs::remove_all(dir); }
    std::string file() const { return (dir / "settings.db").string(); }
};
}  // namespace

TEST_F(SettingsStoreTest, ValuesSurviveReopenAndKeepTheirKind) {
    {
        SettingsStore s(file());
        s.SetInt("a", 7);
        s.SetFloat("f", 1.5f);
        s.SetString("s", "{\"Gold\":0}");
        s.SetString("empty", "");
        s.SetInt("gone", 1);
        s.DeleteKey("gone");
    }
    SettingsStore s(file());
    EXPECT_EQ(s.GetInt("a"), 7);
    EXPECT_FLOAT_EQ(s.GetFloat("f"), 1.5f);
    EXPECT_EQ(s.GetString("s"), "{\"Gold\":0}");
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_FALSE(s.HasKey("gone"));
    // A key read as another kind gives the default, as a typed store does.
    EXPECT_EQ(s.GetInt("s", -1), -1);
    EXPECT_EQ(s.GetString("a", "d"), "d");
    s.DeleteAll();
    SettingsStore again(file());
    EXPECT_TRUE(again.All().empty());
}

TEST_F(SettingsStoreTest, ACommitCarriesEveryWriteIntoTheFileItself) {
    SettingsStore s(file());
    s.SetInt("coins", 40);
    s.SetString("PlayerData", "{\"Gold\":40}");
    s.Commit();
    // What a power cut may leave of a store whose journal was never synced: the file alone.
    fs::create_directories(dir / "copy");
    fs::copy_file(file(), dir / "copy" / "settings.db");
    SettingsStore copy((dir / "copy" / "settings.db").string());
    EXPECT_EQ(copy.GetInt("coins"), 40);
    EXPECT_EQ(copy.GetString("PlayerData"), "{\"Gold\":40}");
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndAFreshStoreStarts) {
    {
        std::ofstream o(file(), std::ios::binary);
        o << "this is not a database, but somebody's progress may be in here";
    }
    SettingsStore s(file());
    ASSERT_TRUE(s.backupPath().has_value());
    EXPECT_TRUE(fs::exists(*s.backupPath()));
    std::ifstream kept(*s.backupPath());
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_NE(content.find("progress"), std::string::npos);
    EXPECT_TRUE(log_.Contains("is damaged"));
    s.SetInt("x", 3);
    SettingsStore reopened(file());
    EXPECT_EQ(reopened.GetInt("x"), 3);
    EXPECT_FALSE(reopened.backupPath().has_value());
}

TEST_F(SettingsStoreTest, PlayerPrefsReachTheRuntimeStore) {
    PlayerPrefs::SetInt("k", 4);
    EXPECT_EQ(SettingsStore::Get(rt()).GetInt("k"), 4);
    EXPECT_TRUE(PlayerPrefs::HasKey("k"));
}

TEST(JsonReaderTest, ErrorsNameFileFieldAndFault) {
    Json j = Json::parse(R"({"a": 1, "b": "x", "list": [1, "two"], "o": {"f": true}, "big": 3000000000})");
    JsonReader r(j, "game.json");
    EXPECT_EQ(r.Int("a", 0), 1);
    EXPECT_EQ(r.Int("missing", 9), 9);
    EXPECT_FLOAT_EQ(r.Float("a", 0), 1.f);
    auto msg = [&](auto fn) {
        try {
            fn();
        } catch (const ConfigError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(msg([&] { r.Int("b", 0); }), "game.json: field 'b': expected a whole number, got string");
    EXPECT_EQ(msg([&] { r.IntList("list"); }), "game.json: field 'list[1]': expected a whole number, got string");
    EXPECT_EQ(msg([&] { r.Child("o").Float("f", 0); }), "game.json: field 'o.f': expected a number, got boolean");
    EXPECT_EQ(msg([&] { r.Int("big", 0); }), "game.json: field 'big': out of the 32-bit range");
    EXPECT_EQ(msg([&] { r.RequireString("name"); }), "game.json: field 'name': missing");
    EXPECT_EQ(msg([] { LoadJsonFile("/nonexistent/x.json"); }), "/nonexistent/x.json: cannot be read");
}

TEST(DeviceTest, LanguageTagsFromLocalesAndOptions) {
    struct Case {
        const char* tag;
        SystemLanguage want;
    } cases[] = {
        {"zh-Hans", SystemLanguage::ChineseSimplified}, {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},  {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},                {"en_US.UTF-8", SystemLanguage::English},
        {"C", SystemLanguage::English},                 {"fr_FR", SystemLanguage::Other},
        {"", SystemLanguage::Unknown},                  {"zhx", SystemLanguage::Other},
    };
    for (auto& c : cases) EXPECT_EQ(Device::ParseLanguage(c.tag), c.want) << c.tag;
}
