#include <sqlite3.h>
#include <cfloat>
#include <filesystem>
#include <variant>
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

TEST_F(SettingsStoreTest, ValuesBeyondTheirKindAreHeldAtTheNearestEndWithALine) {
    {
        SettingsStore s(file());
        s.SetInt("made", 1);
    }
    sqlite3* d = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &d), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(d,
                           "INSERT INTO settings VALUES('big', 0, 1099511627783), ('low', 0, -1099511627783),"
                           "('word', 0, 'seven'), ('far', 1, 1e300), ('odd', 1, 'x'), ('fine', 0, 12)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(d);
    SettingsStore s(file());
    struct Case {
        const char* key;
        std::variant<int, float> value;
        const char* line;
    } cases[] = {
        {"big", INT32_MAX, "the entry 'big' holds 1099511627783, beyond a 32-bit whole number; read as 2147483647"},
        {"low", INT32_MIN, "the entry 'low' holds -1099511627783, beyond a 32-bit whole number; read as -2147483648"},
        {"word", 0, "the entry 'word' is not a whole number; read as 0"},
        {"far", FLT_MAX, "the entry 'far' holds"},
        {"odd", 0.f, "the entry 'odd' is not a number; read as 0"},
        {"fine", 12, nullptr},
    };
    for (const Case& c : cases) {
        if (auto* i = std::get_if<int>(&c.value)) {
            EXPECT_EQ(s.GetInt(c.key, -9), *i) << c.key;
        } else {
            EXPECT_EQ(s.GetFloat(c.key, -9.f), std::get<float>(c.value)) << c.key;
        }
        if (c.line) {
            EXPECT_TRUE(log_.Contains(c.line)) << c.key;
        }
    }
    EXPECT_FALSE(log_.Contains("'fine'"));
    // Read as another kind, an entry gives the default, and the log says so once.
    log_.Clear();
    EXPECT_EQ(s.GetString("fine", "d"), "d");
    EXPECT_EQ(s.GetString("fine", "d"), "d");
    EXPECT_EQ(log_.lines().size(), 1u);
    EXPECT_TRUE(log_.Contains("the entry 'fine' holds a whole number, not a text; read as the default"));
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
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"en_US.UTF-8", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"fr_FR", SystemLanguage::Other},
        {"", SystemLanguage::Unknown},
        {"zhx", SystemLanguage::Other},
    };
    for (auto& c : cases) EXPECT_EQ(Device::ParseLanguage(c.tag), c.want) << c.tag;
}

TEST_F(SettingsStoreTest, ASecondCopyOnTheStoreSaysSoReadsItAndNeverOverwritesTheFirst) {
    {
        SettingsStore first(file());
        first.SetInt("Gold", 1144);
        log_.Clear();
        {
            SettingsStore second(file());
            EXPECT_FALSE(second.canSave());
            EXPECT_EQ(second.saveProblem(), "another copy of the game is using the save file " + file());
            EXPECT_TRUE(log_.Contains("Progress cannot be saved: another copy of the game is using the save file"));
            EXPECT_EQ(second.GetInt("Gold"), 1144);
            first.SetInt("Gold", 1875);
            second.SetInt("Gold", 1200);  // its own, older idea of the progress: kept in memory only
            second.DeleteAll();
            EXPECT_EQ(second.GetInt("Gold"), 0);
        }
        first.SetInt("Level", 9);
    }
    SettingsStore later(file());
    EXPECT_TRUE(later.canSave()) << later.saveProblem();
    EXPECT_EQ(later.GetInt("Gold"), 1875);
    EXPECT_EQ(later.GetInt("Level"), 9);
}
