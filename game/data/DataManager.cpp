#include "game/data/DataManager.hpp"
#include "engine/io/SettingsStore.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/EnumEvent.hpp"
#include "game/flow/ProjectInitParam.hpp"
#include "toolkit/CommTools.hpp"
#include "toolkit/EventUtil.hpp"

namespace Wyrmpath {
using Engine::Log;
using Engine::PlayerPrefs;
using TarnTools::CommTools;
using TarnTools::EventUtil;

PlayerDataEntity DataManager::PlayerData;
PlayerStatisEntity DataManager::PlayerStatisData;
Engine::Ref<DataManager> DataManager::instance_;

namespace {
const struct PlayerCtrlData kDefaultCtrl{};
std::shared_ptr<const struct PlayerCtrlData> g_ctrl;
}  // namespace

DataManager* DataManager::Instance() { return instance_.get(); }

const ::Wyrmpath::PlayerCtrlData& DataManager::PlayerCtrlData() { return g_ctrl ? *g_ctrl : kDefaultCtrl; }

void DataManager::Awake() {
    instance_ = this;
    g_ctrl = GamePlayerCtrlData;
    if (!GameDataCfg) GameDataCfg = std::make_shared<GameDataConfig>();
    if (!SkinCfgData) SkinCfgData = std::make_shared<::Wyrmpath::SkinCfgData>();
}

void DataManager::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}

std::string DataManager::PrefixedKey(const std::string& key) { return std::string(ProjectInitParam::ProjectName) + "_" + key; }
std::string DataManager::GetPrefixedString(const std::string& key) { return PlayerPrefs::GetString(PrefixedKey(key), ""); }
void DataManager::SetPrefixedString(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(PrefixedKey(key), value);
}

void DataManager::KeepDamaged(const std::string& key, const std::string& text) {
    // The damaged text stays in place until the next save, so later starts find it again: one
    // copy per distinct text is enough.
    std::string backup = key + ".damaged";
    for (int n = 2; PlayerPrefs::HasKey(backup); ++n) {
        if (PlayerPrefs::GetString(backup) == text) {
            Log::Error("Stored record " + key + " cannot be read; it was kept as " + backup + " before, starting from a fresh record");
            return;
        }
        backup = key + ".damaged-" + std::to_string(n);
    }
    PlayerPrefs::SetString(backup, text);
    Log::Error("Stored record " + key + " cannot be read; kept as " + backup + ", starting from a fresh record");
}

void DataManager::SavePlayerData() { SetPrefixedString(kPlayerDataKey, PlayerData.ToJson()); }
void DataManager::SaveStatisData() { PlayerPrefs::SetString(kStatisKey, PlayerStatisData.ToJson()); }

void DataManager::InitPlayerData() {
    Log::Message("开始加载玩家数据");
    std::string text = GetPrefixedString(kPlayerDataKey);
    PlayerDataEntity record = PlayerDataEntity::Fresh();
    if (!text.empty()) {
        if (auto parsed = PlayerDataEntity::FromJson(text))
            record = *parsed;
        else
            KeepDamaged(PrefixedKey(kPlayerDataKey), text);
    }
    PlayerData = record;
    DataManager* dm = Instance();
    int defaultSkin = dm && dm->SkinCfgData ? dm->SkinCfgData->DefaultSkinId : 2;
    if (PlayerData.SkinList.empty()) PlayerData.SkinList = {defaultSkin};
    if (!PlayerData.HasSkin(PlayerData.SkinId)) PlayerData.SkinId = PlayerData.SkinList.front();
}

void DataManager::InitPlayerStatisData() {
    std::string text = PlayerPrefs::GetString(kStatisKey, "");
    PlayerStatisEntity record;
    if (!text.empty()) {
        if (auto parsed = PlayerStatisEntity::FromJson(text))
            record = *parsed;
        else
            KeepDamaged(kStatisKey, text);
    }
    PlayerStatisData = record;
    if (!CommTools::IsSameDay(PlayerStatisData.LastPlayDay)) {
        PlayerStatisData.LastPlayDay = CommTools::GetNoeDateTimeToLong();
        PlayerStatisData.PlayDayNum += 1;
        PlayerStatisData.TodayPlayNum = 0;
        PlayerStatisData.TodayWinNum = 0;
        SaveStatisData();
    }
}

int DataManager::GetPlayerGold() const { return PlayerData.Gold; }

void DataManager::UpdateGold(int gold) {
    int64_t v = static_cast<int64_t>(PlayerData.Gold) + gold;
    v = std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max());
    PlayerData.Gold = static_cast<int32_t>(v);
    SavePlayerData();
}

void DataManager::NextLevel() { UpdateLevel(PlayerData.Level + 1); }

void DataManager::UpdateLevel(int levelId) {
    PlayerData.Level = levelId;
    SavePlayerData();
    EventUtil::SendMessage(EnumEventUI::UpdateLevelText);
}

void DataManager::UpdateSkinStep() {
    PlayerData.SkinStep += 1;
    SavePlayerData();
}

void DataManager::Deubg_ClearDiscSkin() {
    PlayerData.SkinList.clear();
    PlayerData.RepairData();
    SavePlayerData();
}

void DataManager::OpenOrCloseAudio(bool isOpen) {
    PlayerData.IsAudio = isOpen;
    SavePlayerData();
    if (auto* am = AudioManager::Instance()) am->Mute(!isOpen);
}

void DataManager::OpenOrCloseVibration(bool isOpen) {
    PlayerData.IsVibration = isOpen;
    SavePlayerData();
}

const SkinCfg* DataManager::GetSkinCfg(int skinId) const {
    if (!SkinCfgData) return nullptr;
    for (auto& s : SkinCfgData->SkinCfgs)
        if (s.ID == skinId) return &s;
    return nullptr;
}

bool DataManager::IsUnlockSkinById(int skinId) { return PlayerData.HasSkin(skinId); }

int DataManager::GetNoHaveSkinIdByQuality(int quality) const {
    std::vector<int> ids;
    if (SkinCfgData)
        for (auto& s : SkinCfgData->SkinCfgs)
            if (s.Quality == quality && !PlayerData.HasSkin(s.ID)) ids.push_back(s.ID);
    if (ids.empty()) return -1;
    return ids[Engine::Random::Range(0, static_cast<int>(ids.size()))];
}

void DataManager::UnLockBodySkin(int skinId) {
    if (!PlayerData.HasSkin(skinId)) PlayerData.SkinList.push_back(skinId);
    SavePlayerData();
    SelectedBodySkin(skinId);
}

void DataManager::SelectedBodySkin(int skinId) {
    if (!PlayerData.HasSkin(skinId) || skinId == PlayerData.SkinId) return;
    PlayerData.SkinId = skinId;
    SavePlayerData();
    EventUtil::SendMessage(EnumEvent::UpdateSkin);
}

int DataManager::GetAdsPlanSkinConfig() {
    DataManager* dm = Instance();
    const auto* skins = dm && dm->SkinCfgData ? &dm->SkinCfgData->SkinCfgs : nullptr;
    int count = skins ? static_cast<int>(skins->size()) : 0;
    int result = -1;
    for (int i = PlayerData.AdsPlanSkinIndex;; ++i) {
        if (i >= count) {
            result = -1;
            break;
        }
        int id = (*skins)[i].ID;
        result = PlayerData.HasSkin(id) ? -1 : id;
        PlayerData.AdsPlanSkinIndex += 1;
        if (result != -1) break;
    }
    SavePlayerData();
    return result;
}

void DataManager::AddPlayGameNum() {
    PlayerStatisData.TodayPlayNum += 1;
    PlayerStatisData.TotalPlayNum += 1;
    SaveStatisData();
}

void DataManager::Statistic_PlayerWin() {
    if (!PlayerStatisData.IsFirstWin) PlayerStatisData.IsFirstWin = true;
    PlayerStatisData.TodayWinNum += 1;
    if (!CommTools::IsSameDay(PlayerStatisData.LastWinDay)) {
        PlayerStatisData.LastWinDay = CommTools::GetNoeDateTimeToLong();
        PlayerStatisData.IsDayFirstWin = true;
    }
    SaveStatisData();
}

}  // namespace Wyrmpath
