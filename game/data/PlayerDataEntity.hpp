#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wyrmpath {

// A stored record's text beyond this is not one of ours: it is refused before it is parsed.
inline constexpr size_t kMaxRecordTextBytes = 64 * 1024;

// The player record, stored as compact JSON with the fields in this order.
struct PlayerDataEntity {
    // The highest level index kept, so the level numbers shown beside it stay in range.
    static constexpr int32_t kMaxLevel = 999999999;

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
    // Brings every field outside its sound range to the nearest sound value (coins, level and
    // the counters from 0 up, the level to kMaxLevel); one text per field changed, such as
    // "Level -1 -> 0", empty when all were sound.
    std::vector<std::string> MendRanges();

    std::string ToJson() const;
    // nullopt when the text is not a record (absent keys are fine: zero, false or empty) or
    // longer than kMaxRecordTextBytes.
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

    // Counters from 0 up, day stamps within the clock's range (1970 to 2261); as for the player
    // record.
    std::vector<std::string> MendRanges();

    std::string ToJson() const;
    static std::optional<PlayerStatisEntity> FromJson(const std::string& text);
};

// a + b, held within [lo, hi] instead of overflowing.
int32_t SaturatingAdd(int32_t a, int64_t b, int32_t lo = 0, int32_t hi = INT32_MAX);

}  // namespace Wyrmpath
