#include "content/GameAutomation.hpp"
#include "engine/core/Automation.hpp"
#include "game/flow/EnumEvent.hpp"
#include "support/GameFixture.hpp"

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
    EXPECT_EQ(DataManager::PlayerStatisData.PlayDayNum, 1);
    EXPECT_EQ(DataManager::PlayerStatisData.LastPlayDay, Stamp("2026-12-23T10:00:00"));
    DataManager::Statistic_PlayerWin();
    EXPECT_EQ(DataManager::PlayerStatisData.TodayWinNum, 2);
    EXPECT_EQ(DataManager::PlayerStatisData.LastWinDay, Stamp("2026-12-23T10:00:00"));  // second win: unchanged
    // Next day.
    SetClock("2026-12-24T09:00:00");
    Load();
    auto& s = DataManager::PlayerStatisData;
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
    EXPECT_EQ(DataManager::PlayerData.SkinId, 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("Wyrmpath_PlayerData"));
    dm->UnLockBodySkin(2);  // the selected one: saved, no event
    EXPECT_TRUE(PlayerPrefs::HasKey("Wyrmpath_PlayerData"));
    EXPECT_EQ(events, 0);
    dm->UnLockBodySkin(3);
    EXPECT_EQ(DataManager::PlayerData.SkinList, (std::vector<int>{2, 3}));
    EXPECT_EQ(DataManager::PlayerData.SkinId, 3);
    EXPECT_EQ(events, 1);
    dm->UnLockBodySkin(3);  // owned and selected: still one entry, no event
    EXPECT_EQ(DataManager::PlayerData.SkinList.size(), 2u);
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
    EXPECT_EQ(DataManager::PlayerData.SkinList, (std::vector<int>{1}));  // the literal 1
    EXPECT_EQ(DataManager::PlayerData.SkinId, 1);
}

TEST_F(DataManagerTest, AdsPlanSkinCursorOnlyGrowsAndPassesOwnedSkins) {
    Load();
    dm->UnLockBodySkin(1);  // skins in order: 2 (owned), 1 (owned), 5, 3, 4
    EXPECT_EQ(DataManager::GetAdsPlanSkinConfig(), 5);
    EXPECT_EQ(DataManager::PlayerData.AdsPlanSkinIndex, 3);
    EXPECT_EQ(DataManager::GetAdsPlanSkinConfig(), 3);  // offered, not granted
    EXPECT_EQ(DataManager::GetAdsPlanSkinConfig(), 4);
    EXPECT_EQ(DataManager::GetAdsPlanSkinConfig(), -1);
    EXPECT_EQ(DataManager::PlayerData.AdsPlanSkinIndex, 5);
    EXPECT_EQ(DataManager::GetAdsPlanSkinConfig(), -1);
    EXPECT_EQ(DataManager::PlayerData.AdsPlanSkinIndex, 5);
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
        {"{\"Gold\":5}", 2, {2}, false},                                      // no skins: the default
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
        EXPECT_EQ(DataManager::PlayerData.SkinId, c.skinId);
        EXPECT_EQ(DataManager::PlayerData.SkinList, c.skins);
        EXPECT_EQ(PlayerPrefs::HasKey("Wyrmpath_PlayerData.damaged"), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(PlayerPrefs::GetString("Wyrmpath_PlayerData.damaged"), c.stored);
            EXPECT_EQ(DataManager::PlayerData.Gold, 0);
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
    } starts[] = {{"[", "PlayerStatisData.damaged,"}, {"{", "PlayerStatisData.damaged-2,"},
                  {"{", "kept as PlayerStatisData.damaged-2 before"}, {"[", "kept as PlayerStatisData.damaged before"}};
    for (auto& s : starts) {
        PlayerPrefs::SetString("PlayerStatisData", s.stored);
        log_.Clear();
        Load();
        EXPECT_TRUE(log_.Contains(s.keptAs)) << s.keptAs;
    }
    EXPECT_EQ(PlayerPrefs::GetString("PlayerStatisData.damaged"), "[");
    EXPECT_EQ(PlayerPrefs::GetString("PlayerStatisData.damaged-2"), "{");
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerStatisData.damaged-3"));
    EXPECT_EQ(DataManager::PlayerStatisData.PlayDayNum, 1);
}

TEST_F(DataManagerTest, LevelAndSwitchesAreSaved) {
    Load();
    int events = 0, tag = 0;
    TarnTools::EventUtil::AddListener(EnumEventUI::UpdateLevelText,
                                      TarnTools::EventUtil::Handler([&](const std::any&) { ++events; }, &tag, &tag));
    dm->NextLevel();
    dm->NextLevel();
    EXPECT_EQ(DataManager::PlayerData.Level, 2);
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
