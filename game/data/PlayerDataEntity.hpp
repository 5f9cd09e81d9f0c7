#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wyrmpath {

// The player record, stored as compact JSON with the fields in this order.
struct PlayerDataEntity {
    int32_t Gold = 0;
    int32_t Level = 0;
    int32_t SkinId = 0;
    std::vector<int32_t> SkinList;
    int32_t SkinStep = 0;
    bool IsAudio = false;
    bool IsVibration = false;
    int32_t AdsPlanSkinIndex = 0;

    // A first-run record: sound and vibration on, all else zero or empty.
    static PlayerDataEntity Fresh();
    bool HasSkin(int32_t id) const;
    // No skins: the single skin 1; a selected skin not owned: the first owned.
    void RepairData();

    std::string ToJson() const;
    // nullopt when the text is not a record (absent keys are fine: zero, false or empty).
    static std::optional<PlayerDataEntity> FromJson(const std::string& text);
};

// The statistics record, stored as compact JSON with the fields in this order.
struct PlayerStatisEntity {
    int64_t LastPlayDay = 0;
    int32_t PlayDayNum = 0;
    int32_t TodayPlayNum = 0;
    int32_t TodayWinNum = 0;
    bool IsShowShare = false;
    bool IsFirstWin = false;
    bool IsDayFirstWin = false;
    int64_t LastWinDay = 0;
    int32_t TotalPlayNum = 0;

    std::string ToJson() const;
    static std::optional<PlayerStatisEntity> FromJson(const std::string& text);
};

}  // namespace Wyrmpath
