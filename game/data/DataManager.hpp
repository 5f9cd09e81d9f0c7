#pragma once
#include <memory>
#include <string>
#include "engine/core/Core.hpp"
#include "game/data/PlayerDataEntity.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath {

// The one place where the player's progress lives: the configuration records set on the
// component, and the player and statistics records kept in static slots and saved to the
// settings store at every change.
class DataManager : public Engine::Component {
public:
    static DataManager* Instance();
    static const ::Wyrmpath::PlayerCtrlData& PlayerCtrlData();
    static Engine::RuntimeLocal<PlayerDataEntity> PlayerData;
    static Engine::RuntimeLocal<PlayerStatisEntity> PlayerStatisData;

    // Set before the component wakes (by the scene that holds it).
    std::shared_ptr<const ::Wyrmpath::GameDataConfig> GameDataCfg;
    std::shared_ptr<const ::Wyrmpath::PlayerCtrlData> GamePlayerCtrlData;
    std::shared_ptr<const ::Wyrmpath::SkinCfgData> SkinCfgData;

    // Called when the component is created: publishes the instance and the control tuning.
    void Awake() override;
    void OnDestroy() override;

    static void InitConfigs() {}
    static void InitPlayerData();
    static void InitPlayerStatisData();

    int GetPlayerGold() const;
    void UpdateGold(int gold);
    void NextLevel();
    void UpdateLevel(int levelId);
    void UpdateSkinStep();
    void Deubg_ClearDiscSkin();
    void OpenOrCloseAudio(bool isOpen);
    void OpenOrCloseVibration(bool isOpen);
    const SkinCfg* GetSkinCfg(int skinId) const;
    static bool IsUnlockSkinById(int skinId);
    int GetNoHaveSkinIdByQuality(int quality) const;
    void UnLockBodySkin(int skinId);
    void SelectedBodySkin(int skinId);
    static int GetAdsPlanSkinConfig();
    static void AddPlayGameNum();
    static void Statistic_PlayerWin();

    static constexpr const char* kPlayerDataKey = "PlayerData";    // stored with the "Wyrmpath_" prefix
    static constexpr const char* kStatisKey = "PlayerStatisData";  // stored as it stands

    static void SavePlayerData();
    static void SaveStatisData();

private:
    static std::string PrefixedKey(const std::string& key);
    static std::string GetPrefixedString(const std::string& key);
    static void SetPrefixedString(const std::string& key, const std::string& value);
    // Keeps text that could not be read under a backup key so nothing is lost.
    static void KeepDamaged(const std::string& key, const std::string& text);
    static Engine::RuntimeLocal<Engine::Ref<DataManager>> instance_;
    int _lastSkinId = 0;
};

}  // namespace Wyrmpath
