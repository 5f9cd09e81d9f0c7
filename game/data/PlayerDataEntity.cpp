#include "game/data/PlayerDataEntity.hpp"
#include <algorithm>
#include <limits>
#include "engine/core/Clock.hpp"
#include "engine/core/JsonParse.hpp"

namespace Wyrmpath {
using Json = nlohmann::ordered_json;

namespace {
// Reads an integral field; false when it is present but not a whole number in range.
template <class T>
bool ReadInt(const Json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    return Engine::ReadWholeNumber(*it, out) == Engine::WholeNumberFault::None;
}

bool ReadBool(const Json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

// Nesting beyond the engine's bound counts as damage like any other unreadable text, and so
// does a text too long to be a record, which is not parsed at all.
std::optional<Json> ParseObject(const std::string& text) {
    if (text.size() > kMaxRecordTextBytes) return std::nullopt;
    auto j = Engine::ParseJson(text);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}
// Clamps `v` into [lo, hi], noting the change as "Name old -> new".
template <class T>
void Mend(std::vector<std::string>& out, const char* name, T& v, T lo, T hi) {
    if (v >= lo && v <= hi) return;
    const T was = v;
    v = v < lo ? lo : hi;
    out.push_back(std::string(name) + " " + std::to_string(was) + " -> " + std::to_string(v));
}

// Day stamps: whole seconds from 1970 to the clock's end.
constexpr int64_t kMaxStamp = Engine::kMaxClockSeconds;
}  // namespace

int32_t SaturatingAdd(int32_t a, int64_t b, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, lo, hi));
}

std::vector<std::string> PlayerDataEntity::MendRanges() {
    std::vector<std::string> out;
    Mend<int32_t>(out, "Gold", Gold, 0, INT32_MAX);
    Mend<int32_t>(out, "Level", Level, 0, kMaxLevel);
    Mend<int32_t>(out, "SkinStep", SkinStep, 0, INT32_MAX);
    Mend<int32_t>(out, "AdsPlanSkinIndex", AdsPlanSkinIndex, 0, INT32_MAX);
    return out;
}

std::vector<std::string> PlayerStatisEntity::MendRanges() {
    std::vector<std::string> out;
    Mend<int64_t>(out, "LastPlayDay", LastPlayDay, 0, kMaxStamp);
    Mend<int32_t>(out, "PlayDayNum", PlayDayNum, 0, INT32_MAX);
    Mend<int32_t>(out, "TodayPlayNum", TodayPlayNum, 0, INT32_MAX);
    Mend<int32_t>(out, "TodayWinNum", TodayWinNum, 0, INT32_MAX);
    Mend<int64_t>(out, "LastWinDay", LastWinDay, 0, kMaxStamp);
    Mend<int32_t>(out, "TotalPlayNum", TotalPlayNum, 0, INT32_MAX);
    return out;
}

PlayerDataEntity PlayerDataEntity::Fresh() {
    PlayerDataEntity e;
    e.IsAudio = true;
    e.IsVibration = true;
    return e;
}

bool PlayerDataEntity::HasSkin(int32_t id) const {
    return std::find(SkinList.begin(), SkinList.end(), id) != SkinList.end();
}

void PlayerDataEntity::RepairData() {
    if (SkinList.empty()) SkinList = {1};
    if (!HasSkin(SkinId)) SkinId = SkinList.front();
}

std::string PlayerDataEntity::ToJson() const {
    Json j;
    j["Gold"] = Gold;
    j["Level"] = Level;
    j["SkinId"] = SkinId;
    j["SkinList"] = SkinList;
    j["SkinStep"] = SkinStep;
    j["IsAudio"] = IsAudio;
    j["IsVibration"] = IsVibration;
    j["AdsPlanSkinIndex"] = AdsPlanSkinIndex;
    return j.dump();
}

std::optional<PlayerDataEntity> PlayerDataEntity::FromJson(const std::string& text) {
    auto j = ParseObject(text);
    if (!j) return std::nullopt;
    PlayerDataEntity e;
    bool ok = ReadInt(*j, "Gold", e.Gold) && ReadInt(*j, "Level", e.Level) && ReadInt(*j, "SkinId", e.SkinId) &&
              ReadInt(*j, "SkinStep", e.SkinStep) && ReadBool(*j, "IsAudio", e.IsAudio) &&
              ReadBool(*j, "IsVibration", e.IsVibration) && ReadInt(*j, "AdsPlanSkinIndex", e.AdsPlanSkinIndex);
    if (!ok) return std::nullopt;
    if (auto it = j->find("SkinList"); it != j->end() && !it->is_null()) {
        if (!it->is_array()) return std::nullopt;
        for (auto& v : *it) {
            if (!v.is_number_integer()) return std::nullopt;
            if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return std::nullopt;
            auto n = v.get<int64_t>();
            if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return std::nullopt;
            e.SkinList.push_back(static_cast<int32_t>(n));
        }
    }
    return e;
}

std::string PlayerStatisEntity::ToJson() const {
    Json j;
    j["LastPlayDay"] = LastPlayDay;
    j["PlayDayNum"] = PlayDayNum;
    j["TodayPlayNum"] = TodayPlayNum;
    j["TodayWinNum"] = TodayWinNum;
    j["IsShowShare"] = IsShowShare;
    j["IsFirstWin"] = IsFirstWin;
    j["IsDayFirstWin"] = IsDayFirstWin;
    j["LastWinDay"] = LastWinDay;
    j["TotalPlayNum"] = TotalPlayNum;
    return j.dump();
}

std::optional<PlayerStatisEntity> PlayerStatisEntity::FromJson(const std::string& text) {
    auto j = ParseObject(text);
    if (!j) return std::nullopt;
    PlayerStatisEntity e;
    bool ok = ReadInt(*j, "LastPlayDay", e.LastPlayDay) && ReadInt(*j, "PlayDayNum", e.PlayDayNum) &&
              ReadInt(*j, "TodayPlayNum", e.TodayPlayNum) && ReadInt(*j, "TodayWinNum", e.TodayWinNum) &&
              ReadBool(*j, "IsShowShare", e.IsShowShare) && ReadBool(*j, "IsFirstWin", e.IsFirstWin) &&
              ReadBool(*j, "IsDayFirstWin", e.IsDayFirstWin) && ReadInt(*j, "LastWinDay", e.LastWinDay) &&
              ReadInt(*j, "TotalPlayNum", e.TotalPlayNum);
    if (!ok) return std::nullopt;
    return e;
}

}  // namespace Wyrmpath
