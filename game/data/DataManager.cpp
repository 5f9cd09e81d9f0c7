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

Engine::RuntimeLocal<PlayerDataEntity> DataManager::PlayerData;
Engine::RuntimeLocal<PlayerStatisEntity> DataManager::PlayerStatisData;
Engine::RuntimeLocal<Engine::Ref<DataManager>> DataManager::instance_;

namespace {
const struct PlayerCtrlData kDefaultCtrl {};
// The control tuning of this runtime's data manager.
Engine::RuntimeLocal<std::shared_ptr<const struct PlayerCtrlData>> ctrlData;
}  // namespace

DataManager* DataManager::Instance() { return instance_->get(); }

const ::Wyrmpath::PlayerCtrlData& DataManager::PlayerCtrlData() {
    const auto* ctrl = ctrlData.find(Engine::Runtime::CurrentOrNull());
    return ctrl && *ctrl ? **ctrl : kDefaultCtrl;
}

void DataManager::Awake() {
    instance_ = this;
    ctrlData = GamePlayerCtrlData;
    if (!GameDataCfg) GameDataCfg = std::make_shared<GameDataConfig>();
    if (!SkinCfgData) SkinCfgData = std::make_shared<::Wyrmpath::SkinCfgData>();
}

void DataManager::OnDestroy() {
    if (instance_->get() == this) instance_->reset();
}

std::string DataManager::PrefixedKey(const std::string& key) {
    return std::string(ProjectInitParam::ProjectName) + "_" + key;
}
std::string DataManager::GetPrefixedString(const std::string& key) {
    return PlayerPrefs::GetString(PrefixedKey(key), "");
}
void DataManager::SetPrefixedString(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(PrefixedKey(key), value);
}

void DataManager::KeepDamaged(const std::string& key, const std::string& text) {
    // The damaged text stays in place until the next save, so later starts find it again: one
    // copy per distinct text is enough.
    std::string backup = key + ".damaged";
    for (int n = 2; PlayerPrefs::HasKey(backup); ++n) {
        if (PlayerPrefs::GetString(backup) == text) {
            Log::Error("Stored record " + key + " cannot be read; it was kept as " + backup +
                       " before, starting from a fresh record");
            return;
        }
        backup = key + ".damaged-" + std::to_string(n);
    }
    PlayerPrefs::SetString(backup, text);
    Log::Error("Stored record " + key + " cannot be read; kept as " + backup + ", starting from a fresh record");
}

void DataManager::SavePlayerData() { SetPrefixedString(kPlayerDataKey, PlayerData->ToJson()); }
void DataManager::SaveStatisData() { PlayerPrefs::SetString(kStatisKey, PlayerStatisData->ToJson()); }

namespace {
// The stored text of a record, or empty. A value of another kind (a number where the text
// belongs) is not a record: it comes back as its decimal text, with `wrongKind` set, so it is
// kept aside like any text that cannot be read.
std::string RecordText(const std::string& key, bool& wrongKind) {
    const auto& all = Engine::SettingsStore::Get(Engine::Runtime::Current()).All();
    wrongKind = false;
    auto it = all.find(key);
    if (it == all.end()) return {};
    if (auto* text = std::get_if<std::string>(&it->second)) return *text;
    wrongKind = true;
    if (auto* i = std::get_if<int>(&it->second)) return std::to_string(*i);
    return std::to_string(std::get<float>(it->second));
}

template <class Record>
void LogMended(const std::string& key, Record& record) {
    const std::vector<std::string> mended = record.MendRanges();
    if (mended.empty()) return;
    std::string list;
    for (const std::string& m : mended) list += (list.empty() ? "" : ", ") + m;
    Log::Warning("Stored record " + key + " holds values out of range; mended: " + list);
}
}  // namespace

void DataManager::InitPlayerData() {
    Log::Message("开始加载玩家数据");
    bool wrongKind = false;
    const std::string key = PrefixedKey(kPlayerDataKey);
    std::string text = RecordText(key, wrongKind);
    PlayerDataEntity record = PlayerDataEntity::Fresh();
    if (!text.empty()) {
        if (auto parsed = wrongKind ? std::nullopt : PlayerDataEntity::FromJson(text))
            record = *parsed;
        else
            KeepDamaged(key, text);
    }
    PlayerData = record;
    LogMended(key, *PlayerData);
    DataManager* dm = Instance();
    int defaultSkin = dm && dm->SkinCfgData ? dm->SkinCfgData->DefaultSkinId : 2;
    if (PlayerData->SkinList.empty()) PlayerData->SkinList = {defaultSkin};
    if (!PlayerData->HasSkin(PlayerData->SkinId)) PlayerData->SkinId = PlayerData->SkinList.front();
}

void DataManager::InitPlayerStatisData() {
    bool wrongKind = false;
    std::string text = RecordText(kStatisKey, wrongKind);
    PlayerStatisEntity record;
    if (!text.empty()) {
        if (auto parsed = wrongKind ? std::nullopt : PlayerStatisEntity::FromJson(text))
            record = *parsed;
        else
            KeepDamaged(kStatisKey, text);
    }
    PlayerStatisData = record;
    LogMended(kStatisKey, *PlayerStatisData);
    if (!CommTools::IsSameDay(PlayerStatisData->LastPlayDay)) {
        PlayerStatisData->LastPlayDay = CommTools::GetNoeDateTimeToLong();
        PlayerStatisData->PlayDayNum = SaturatingAdd(PlayerStatisData->PlayDayNum, 1);
        PlayerStatisData->TodayPlayNum = 0;
        PlayerStatisData->TodayWinNum = 0;
        SaveStatisData();
    }
}

int DataManager::GetPlayerGold() const { return PlayerData->Gold; }

void DataManager::UpdateGold(int gold) {
    PlayerData->Gold = SaturatingAdd(PlayerData->Gold, gold);
    SavePlayerData();
}

void DataManager::NextLevel() { UpdateLevel(SaturatingAdd(PlayerData->Level, 1, 0, PlayerDataEntity::kMaxLevel)); }

void DataManager::UpdateLevel(int levelId) {
    // A level outside the record's range (a debug entry, say) is held at its nearest end.
    PlayerData->Level = std::clamp(levelId, 0, PlayerDataEntity::kMaxLevel);
    SavePlayerData();
    EventUtil::SendMessage(EnumEventUI::UpdateLevelText);
}

void DataManager::UpdateSkinStep() {
    PlayerData->SkinStep = SaturatingAdd(PlayerData->SkinStep, 1);
    SavePlayerData();
}

void DataManager::Deubg_ClearDiscSkin() {
    PlayerData->SkinList.clear();
    PlayerData->RepairData();
    SavePlayerData();
}

void DataManager::OpenOrCloseAudio(bool isOpen) {
    PlayerData->IsAudio = isOpen;
    SavePlayerData();
    if (auto* am = AudioManager::Instance()) am->Mute(!isOpen);
}

void DataManager::OpenOrCloseVibration(bool isOpen) {
    PlayerData->IsVibration = isOpen;
    SavePlayerData();
}

const SkinCfg* DataManager::GetSkinCfg(int skinId) const {
    if (!SkinCfgData) return nullptr;
    for (auto& s : SkinCfgData->SkinCfgs)
        if (s.ID == skinId) return &s;
    return nullptr;
}

bool DataManager::IsUnlockSkinById(int skinId) { return PlayerData->HasSkin(skinId); }

int DataManager::GetNoHaveSkinIdByQuality(int quality) const {
    std::vector<int> ids;
    if (SkinCfgData)
        for (auto& s : SkinCfgData->SkinCfgs)
            if (s.Quality == quality && !PlayerData->HasSkin(s.ID)) ids.push_back(s.ID);
    if (ids.empty()) return -1;
    return ids[Engine::Random::Range(0, static_cast<int>(ids.size()))];
}

void DataManager::UnLockBodySkin(int skinId) {
    if (!PlayerData->HasSkin(skinId)) PlayerData->SkinList.push_back(skinId);
    SavePlayerData();
    SelectedBodySkin(skinId);
}

void DataManager::SelectedBodySkin(int skinId) {
    if (!PlayerData->HasSkin(skinId) || skinId == PlayerData->SkinId) return;
    PlayerData->SkinId = skinId;
    SavePlayerData();
    EventUtil::SendMessage(EnumEvent::UpdateSkin);
}

int DataManager::GetAdsPlanSkinConfig() {
    DataManager* dm = Instance();
    const auto* skins = dm && dm->SkinCfgData ? &dm->SkinCfgData->SkinCfgs : nullptr;
    int count = skins ? static_cast<int>(skins->size()) : 0;
    int result = -1;
    for (int i = PlayerData->AdsPlanSkinIndex;; ++i) {
        if (i >= count) {
            result = -1;
            break;
        }
        int id = (*skins)[i].ID;
        result = PlayerData->HasSkin(id) ? -1 : id;
        PlayerData->AdsPlanSkinIndex = SaturatingAdd(PlayerData->AdsPlanSkinIndex, 1);
        if (result != -1) break;
    }
    SavePlayerData();
    return result;
}

void DataManager::AddPlayGameNum() {
    PlayerStatisData->TodayPlayNum = SaturatingAdd(PlayerStatisData->TodayPlayNum, 1);
    PlayerStatisData->TotalPlayNum = SaturatingAdd(PlayerStatisData->TotalPlayNum, 1);
    SaveStatisData();
}

void DataManager::Statistic_PlayerWin() {
    if (!PlayerStatisData->IsFirstWin) PlayerStatisData->IsFirstWin = true;
    PlayerStatisData->TodayWinNum = SaturatingAdd(PlayerStatisData->TodayWinNum, 1);
    if (!CommTools::IsSameDay(PlayerStatisData->LastWinDay)) {
        PlayerStatisData->LastWinDay = CommTools::GetNoeDateTimeToLong();
        PlayerStatisData->IsDayFirstWin = true;
    }
    SaveStatisData();
}

}  // namespace Wyrmpath
