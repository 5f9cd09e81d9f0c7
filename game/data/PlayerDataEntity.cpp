#include "game/data/PlayerDataEntity.hpp"
#include <algorithm>
#include <limits>
#include "engine/core/JsonParse.hpp"

namespace Wyrmpath {
using Json = nlohmann::ordered_json;

namespace {
// Reads an integral field; false when it is present but not a whole number in range.
template <class T>
bool ReadInt(const Json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned()) {
            auto v = it->get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(v);
            return true;
        }
        auto v = it->get<int64_t>();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(v);
        return true;
    }
    return false;
}

bool ReadBool(const Json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

// Nesting beyond the engine's bound counts as damage like any other unreadable text.
std::optional<Json> ParseObject(const std::string& text) {
    auto j = Engine::ParseJson(text);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}
}  // namespace

PlayerDataEntity PlayerDataEntity::Fresh() {
    PlayerDataEntity e;
    e.IsAudio = true;
    e.IsVibration = true;
    return e;
}

bool PlayerDataEntity::HasSkin(int32_t id) const { return std::find(SkinList.begin(), SkinList.end(), id) != SkinList.end(); }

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
