#include "content/GameAutomation.hpp"
#include "engine/core/Automation.hpp"
#include "game/flow/EnumEvent.hpp"
#include "support/GameFixture.hpp"
#include "toolkit/EventUtil.hpp"

using namespace Wyrmpath;
using Engine::PlayerPrefs;

namespace {
class DataManagerTest : public WyrmTest::GameFixture {
protected:
    DataManager* dm = nullptr;
    DataManagerTest() { dm = MakeDataManager(); }
    void Load() {
        DataManager::InitPlayerData();
        DataManager::InitPlayerStatisData();
    }
    static int64_t Stamp(const std::string& isoUtc) {
        return Engine::TimeZone::Utc().ToUtc(*Engine::ParseIsoLocal(isoUtc));
    }
};
}  // namespace

TEST_F(DataManagerTest, FirstRunDefaultsAndRecordsSavedAsCompactJsonInFieldOrder) {
    SetClock("2026-12-23T10:00:00");
    Load();
    EXPECT_TRUE(log_.Contains("开始加载玩家数据"));
    // The player record reaches the store only with its first change; the statistics at once.
    EXPECT_FALSE(PlayerPrefs::HasKey("Wyrmpath_PlayerData"));
    EXPECT_EQ(PlayerPrefs::GetString("PlayerStatisData"),
              "{\"LastPlayDay\":1798020000,\"PlayDayNum\":1,\"TodayPlayNum\":0,\"TodayWinNum\":0,\"IsShowShare\":false,"
              "\"IsFirstWin\":false,\"IsDayFirstWin\":false,\"LastWinDay\":0,\"TotalPlayNum\":0}");
    dm->UpdateGold(12);
    EXPECT_EQ(PlayerPrefs::GetString("Wyrmpath_PlayerData"),
              "{\"Gold\":12,\"Level\":0,\"SkinId\":2,\"SkinList\":[2],\"SkinStep\":0,\"IsAudio\":true,"
              "\"IsVibration\":true,\"AdsPlanSkinIndex\":0}");
}

TEST_F(DataManagerTest, DayRollsOverOnlyOnAStartOnAnotherDate) {
    SetClock("2026-12-23T10:00:00");
    Load();
    DataManager::AddPlayGameNum();
    DataManager::Statistic_PlayerWin();
    // Same day, later: nothing touched at load; counters go on.
    SetClock("2026-12-23T23:30:00");
    Load();
    EXPECT_EQ(DataManager::PlayerStatisData->PlayDayNum, 1);
    EXPECT_EQ(DataManager::PlayerStatisData->LastPlayDay, Stamp("2026-12-23T10:00:00"));
    DataManager::Statistic_PlayerWin();
    EXPECT_EQ(DataManager::PlayerStatisData->TodayWinNum, 2);
    EXPECT_EQ(DataManager::PlayerStatisData->LastWinDay, Stamp("2026-12-23T10:00:00"));  // second win: unchanged
    // Next day.
    SetClock("2026-12-24T09:00:00");
    Load();
    auto& s = *DataManager::PlayerStatisData;
    EXPECT_EQ(s.PlayDayNum, 2);
    EXPECT_EQ(s.TodayPlayNum, 0);
    EXPECT_EQ(s.TodayWinNum, 0);
    EXPECT_EQ(s.TotalPlayNum, 1);
    EXPECT_TRUE(s.IsDayFirstWin);  // never set back
    EXPECT_EQ(s.LastPlayDay, Stamp("2026-12-24T09:00:00"));
}

TEST_F(DataManagerTest, CoinsNeverFallBelowZero) {
    Load();
    dm->UpdateGold(300);
    dm->UpdateGold(-500);
    EXPECT_EQ(dm->GetPlayerGold(), 0);
    dm->UpdateGold(INT32_MAX);
    dm->UpdateGold(5);  // no wrap-around
    EXPECT_EQ(dm->GetPlayerGold(), INT32_MAX);
}

TEST_F(DataManagerTest, SkinRulesSelectOnlyOwnedSkinsAndRaiseTheEventOnChange) {
    Load();
    int events = 0, tag = 0;
    TarnTools::EventUtil::AddListener(EnumEvent::UpdateSkin,
                                      TarnTools::EventUtil::Handler([&](const std::any&) { ++events; }, &tag, &tag));
    dm->SelectedBodySkin(3);  // not owned: ignored
    EXPECT_EQ(DataManager::PlayerData->SkinId, 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("Wyrmpath_PlayerData"));
    dm->UnLockBodySkin(2);  // the selected one: saved, no event
    EXPECT_TRUE(PlayerPrefs::HasKey("Wyrmpath_PlayerData"));
    EXPECT_EQ(events, 0);
    dm->UnLockBodySkin(3);
    EXPECT_EQ(DataManager::PlayerData->SkinList, (std::vector<int>{2, 3}));
    EXPECT_EQ(DataManager::PlayerData->SkinId, 3);
    EXPECT_EQ(events, 1);
    dm->UnLockBodySkin(3);  // owned and selected: still one entry, no event
    EXPECT_EQ(DataManager::PlayerData->SkinList.size(), 2u);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(dm->GetSkinCfg(99), nullptr);
    EXPECT_EQ(dm->GetSkinCfg(4)->Quality, 2);
    // Quality 0 holds 2, 1, 5: 2 is owned.
    for (int i = 0; i < 20; ++i) {
        int id = dm->GetNoHaveSkinIdByQuality(0);
        EXPECT_TRUE(id == 1 || id == 5) << id;
    }
    EXPECT_EQ(dm->GetNoHaveSkinIdByQuality(1), -1);  // 3 owned
    dm->Deubg_ClearDiscSkin();
    EXPECT_EQ(DataManager::PlayerData->SkinList, (std::vector<int>{1}));  // the literal 1
    EXPECT_EQ(DataManager::PlayerData->SkinId, 1);
}

TEST_F(DataManagerTest, AdsPlanSkinCursorOnlyGrowsAndPassesOwnedSkins) {
    Load();
    dm->UnLockBodySkin(1);  // skins in order: 2 (owned), 1 (owned), 5, 3, 4
    EXPECT_EQ(DataManager::GetAdsPlanSkinConfig(), 5);
    EXPECT_EQ(DataManager::PlayerData->AdsPlanSkinIndex, 3);
    EXPECT_EQ(DataManager::GetAdsPlanSkinConfig(), 3);  // offered, not granted
    EXPECT_EQ(DataManager::GetAdsPlanSkinConfig(), 4);
    EXPECT_EQ(DataManager::GetAdsPlanSkinConfig(), -1);
    EXPECT_EQ(DataManager::PlayerData->AdsPlanSkinIndex, 5);
    EXPECT_EQ(DataManager::GetAdsPlanSkinConfig(), -1);
    EXPECT_EQ(DataManager::PlayerData->AdsPlanSkinIndex, 5);
    EXPECT_NE(PlayerPrefs::GetString("Wyrmpath_PlayerData").find("\"AdsPlanSkinIndex\":5"), std::string::npos);
}

TEST_F(DataManagerTest, StoredRecordsRepairOrRecover) {
    // Deep enough to overflow the stack of a recursive reader.
    std::string deep = "{\"Gold\":" + std::string(50000, '[') + std::string(50000, ']') + "}";
    std::string deepObject;
    for (int i = 0; i < 50000; ++i) deepObject += "{\"a\":";
    deepObject += "1" + std::string(50000, '}');
    struct Case {
        std::string stored;
        int skinId;
        std::vector<int> skins;
        bool damaged;
    } cases[] = {
        {"{\"Gold\":5,\"SkinId\":9,\"SkinList\":[4,3]}", 4, {4, 3}, false},  // not owned: first owned
        {"{\"Gold\":5}", 2, {2}, false},                                     // no skins: the default
        {"{\"Gold\":\"lots\"}", 2, {2}, true},
        {"not json at all", 2, {2}, true},
        {"{\"SkinList\":[1e40]}", 2, {2}, true},
        {"{\"SkinList\":[18446744073709551615]}", 2, {2}, true},
        {"{\"SkinId\":18446744073709551615}", 2, {2}, true},
        {"{\"Gold\":1e400}", 2, {2}, true},
        {deep, 2, {2}, true},
        {deepObject, 2, {2}, true},
    };
    for (auto& c : cases) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("Wyrmpath_PlayerData", c.stored);
        Load();
        SCOPED_TRACE(c.stored.substr(0, 60));
        EXPECT_EQ(DataManager::PlayerData->SkinId, c.skinId);
        EXPECT_EQ(DataManager::PlayerData->SkinList, c.skins);
        EXPECT_EQ(PlayerPrefs::HasKey("Wyrmpath_PlayerData.damaged"), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(PlayerPrefs::GetString("Wyrmpath_PlayerData.damaged"), c.stored);
            EXPECT_EQ(DataManager::PlayerData->Gold, 0);
        }
        // Loading repairs in memory only.
        EXPECT_EQ(PlayerPrefs::GetString("Wyrmpath_PlayerData"), c.stored);
        // The state dump shows every stored text, however deep.
        Engine::Automation dump;
        Content::RegisterGameAutomation(dump);
        EXPECT_NO_THROW(dump.Dump().dump());
    }
    // A second damaged text does not overwrite the first backup; a text already kept aside is
    // not copied again at the next start, and the log names the copy.
    PlayerPrefs::DeleteAll();
    struct Start {
        std::string stored, keptAs;
    } starts[] = {{"[", "PlayerStatisData.damaged,"},
                  {"{", "PlayerStatisData.damaged-2,"},
                  {"{", "kept as PlayerStatisData.damaged-2 before"},
                  {"[", "kept as PlayerStatisData.damaged before"}};
    for (auto& s : starts) {
        PlayerPrefs::SetString("PlayerStatisData", s.stored);
        log_.Clear();
        Load();
        EXPECT_TRUE(log_.Contains(s.keptAs)) << s.keptAs;
    }
    EXPECT_EQ(PlayerPrefs::GetString("PlayerStatisData.damaged"), "[");
    EXPECT_EQ(PlayerPrefs::GetString("PlayerStatisData.damaged-2"), "{");
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerStatisData.damaged-3"));
    EXPECT_EQ(DataManager::PlayerStatisData->PlayDayNum, 1);
}

TEST_F(DataManagerTest, LevelAndSwitchesAreSaved) {
    Load();
    int events = 0, tag = 0;
    TarnTools::EventUtil::AddListener(EnumEventUI::UpdateLevelText,
                                      TarnTools::EventUtil::Handler([&](const std::any&) { ++events; }, &tag, &tag));
    dm->NextLevel();
    dm->NextLevel();
    EXPECT_EQ(DataManager::PlayerData->Level, 2);
    EXPECT_EQ(events, 2);
    dm->OpenOrCloseVibration(false);
    dm->OpenOrCloseAudio(false);
    dm->UpdateSkinStep();
    auto stored = PlayerDataEntity::FromJson(PlayerPrefs::GetString("Wyrmpath_PlayerData"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Level, 2);
    EXPECT_FALSE(stored->IsVibration);
    EXPECT_FALSE(stored->IsAudio);
    EXPECT_EQ(stored->SkinStep, 1);
}

TEST_F(DataManagerTest, FieldsOutOfRangeAreMendedWithOneLineAndCountersSaturate) {
    SetClock("2026-12-23T10:00:00");
    struct Case {
        const char* player;
        const char* statistics;
        const char* line;  // the warning; nullptr when nothing is mended
        int gold, level, adsIndex;
        int playDays, totalPlays;
        int64_t lastWinDay;
    } cases[] = {
        {R"({"Gold":-5,"Level":-1,"SkinStep":-2,"AdsPlanSkinIndex":-3})", nullptr,
         "Stored record Wyrmpath_PlayerData holds values out of range; mended: Gold -5 -> 0, Level -1 -> 0, SkinStep -2 -> 0, "
         "AdsPlanSkinIndex -3 -> 0",
         0, 0, 0, 1, 0, 0},
        {R"({"Level":2147483647})", nullptr, "mended: Level 2147483647 -> 999999999", 0, PlayerDataEntity::kMaxLevel, 0,
         1, 0, 0},
        {nullptr, R"({"LastPlayDay":-7,"PlayDayNum":-4,"TotalPlayNum":-1,"LastWinDay":9223372036854775807})",
         "Stored record PlayerStatisData holds values out of range; mended: LastPlayDay -7 -> 0, PlayDayNum -4 -> 0, "
         "LastWinDay 9223372036854775807 -> 9214646399, TotalPlayNum -1 -> 0",
         0, 0, 0, 1, 0, 9214646399},
        // At the top the counters stay there.
        {R"({"Gold":2147483647,"Level":999999999})",
         R"({"LastPlayDay":0,"PlayDayNum":2147483647,"TotalPlayNum":2147483647})", nullptr, INT32_MAX,
         PlayerDataEntity::kMaxLevel, 0, INT32_MAX, INT32_MAX, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player ? c.player : c.statistics);
        PlayerPrefs::DeleteAll();
        if (c.player) PlayerPrefs::SetString("Wyrmpath_PlayerData", c.player);
        if (c.statistics) PlayerPrefs::SetString("PlayerStatisData", c.statistics);
        log_.Clear();
        Load();
        if (c.line) {
            EXPECT_TRUE(log_.Contains(c.line)) << (log_.lines().empty() ? "" : log_.lines().back().text);
        } else {
            EXPECT_FALSE(log_.Contains("mended"));
        }
        EXPECT_FALSE(PlayerPrefs::HasKey("Wyrmpath_PlayerData.damaged"));
        // Play a level, win it and go on: nothing wraps below zero.
        DataManager::AddPlayGameNum();
        DataManager::Statistic_PlayerWin();
        dm->UpdateGold(100);
        dm->NextLevel();
        dm->UpdateSkinStep();
        DataManager::GetAdsPlanSkinConfig();
        const auto& p = *DataManager::PlayerData;
        const auto& s = *DataManager::PlayerStatisData;
        EXPECT_EQ(p.Gold, c.gold == INT32_MAX ? INT32_MAX : c.gold + 100);
        EXPECT_EQ(p.Level, std::min(c.level + 1, PlayerDataEntity::kMaxLevel));
        EXPECT_GE(p.SkinStep, 1);
        EXPECT_GE(p.AdsPlanSkinIndex, c.adsIndex);
        EXPECT_EQ(s.PlayDayNum, c.playDays);
        EXPECT_EQ(s.TotalPlayNum, c.totalPlays == INT32_MAX ? INT32_MAX : c.totalPlays + 1);
        EXPECT_GE(s.TodayPlayNum, 1);
        EXPECT_GE(s.TodayWinNum, 1);
        if (c.lastWinDay) {
            EXPECT_EQ(s.LastWinDay, Stamp("2026-12-23T10:00:00"));  // not today: the win sets it
        }
        auto saved = PlayerDataEntity::FromJson(PlayerPrefs::GetString("Wyrmpath_PlayerData"));
        ASSERT_TRUE(saved);
        EXPECT_GE(saved->Level, 0);
        EXPECT_GE(saved->Gold, 0);
    }
    // A level set from outside the range (the debug panel) is held at its ends.
    dm->UpdateLevel(-3);
    EXPECT_EQ(DataManager::PlayerData->Level, 0);
    dm->UpdateLevel(INT32_MAX);
    EXPECT_EQ(DataManager::PlayerData->Level, PlayerDataEntity::kMaxLevel);
}

TEST_F(DataManagerTest, ARecordOfAnotherKindOrTooLongIsKeptAsideWithALine) {
    struct Case {
        const char* what;
        std::function<void()> store;
        std::string kept;
    } cases[] = {
        {"a whole number", [] { PlayerPrefs::SetInt("Wyrmpath_PlayerData", 7); }, "7"},
        {"a number", [] { PlayerPrefs::SetFloat("Wyrmpath_PlayerData", 1.5f); }, std::to_string(1.5f)},
        {"a text longer than a record",
         [] { PlayerPrefs::SetString("Wyrmpath_PlayerData", "{\"Gold\":1" + std::string(70000, ' ') + "}"); },
         "{\"Gold\":1" + std::string(70000, ' ') + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        c.store();
        log_.Clear();
        Load();
        EXPECT_TRUE(log_.Contains("Stored record Wyrmpath_PlayerData cannot be read; kept as Wyrmpath_PlayerData.damaged"));
        EXPECT_EQ(PlayerPrefs::GetString("Wyrmpath_PlayerData.damaged"), c.kept);
        EXPECT_EQ(DataManager::PlayerData->Gold, 0);
    }
}

TEST_F(DataManagerTest, TheDumpShowsEveryStoredEntryInKeyOrderWithItsKind) {
    PlayerPrefs::SetString("b", R"({"x":1})");
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::SetFloat("a", 1.5f);
    PlayerPrefs::SetString("d", "plain");
    for (int i = 0; i < 2000; ++i) PlayerPrefs::SetInt("n" + std::to_string(1000 + i), i);
    Engine::Automation dump;
    Content::RegisterGameAutomation(dump);
    const Engine::Json settings = dump.Dump()["settings"];
    ASSERT_EQ(settings.size(), 2004u);
    auto it = settings.begin();
    EXPECT_EQ(it.key(), "a");
    EXPECT_EQ(it.value(), 1.5);
    EXPECT_EQ((++it).key(), "b");
    EXPECT_EQ(it.value()["x"], 1);
    EXPECT_EQ((++it).key(), "c");
    EXPECT_EQ(it.value(), 3);
    EXPECT_EQ((++it).key(), "d");
    EXPECT_EQ(it.value(), "plain");
    EXPECT_EQ((++it).key(), "n1000");
    EXPECT_EQ(settings["n2999"], 1999);
}
