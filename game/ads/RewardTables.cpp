#include "game/ads/RewardTables.hpp"
#include <algorithm>
#include "engine/io/JsonFile.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath {
using Engine::JsonReader;

namespace {

bool IsSkin(const SkinCfgData& skins, int id) {
    return std::any_of(skins.SkinCfgs.begin(), skins.SkinCfgs.end(), [id](const SkinCfg& c) { return c.ID == id; });
}

std::vector<int32_t> Amounts(const JsonReader& r, const std::string& key, size_t minSize, size_t maxSize) {
    if (!r.Has(key)) r.Fail(key, "missing");
    std::vector<int> v = r.IntList(key);
    if (v.size() < minSize || v.size() > maxSize)
        r.Fail(key, minSize == maxSize
                        ? "expected " + std::to_string(minSize) + " entries, got " + std::to_string(v.size())
                        : "expected " + std::to_string(minSize) + " to " + std::to_string(maxSize) + " entries, got " +
                              std::to_string(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] <= 0) r.Fail(key + "[" + std::to_string(i) + "]", "must be above 0");
    return {v.begin(), v.end()};
}

}  // namespace

std::shared_ptr<const RewardTables> LoadRewardTables(const std::string& path, const std::string& displayName,
                                                     const SkinCfgData& skins) {
    auto json = Engine::LoadJsonFile(path);
    JsonReader r(json, displayName);
    auto t = std::make_shared<RewardTables>();

    auto days = r.Items("_RewardTypes");
    if (days.size() != 7) r.Fail("_RewardTypes", "expected 7 days, got " + std::to_string(days.size()));
    for (auto& d : days) {
        PlanManager::_Day7RewardType day;
        day._PropID = d.Int("_PropID", 0);
        day._Gold = d.Int("_Gold", 0);
        if (day._Gold < 0) d.Fail("_Gold", "must not be negative");
        if (day._PropID > 0 && !IsSkin(skins, day._PropID))
            d.Fail("_PropID", "skin " + std::to_string(day._PropID) + " is not in config/skins.json");
        if (day._PropID <= 0 && day._Gold == 0) d.Fail("_Gold", "a day without a skin must pay coins");
        t->_RewardTypes.push_back(day);
    }

    t->_RewardData = Amounts(r, "_RewardData", 8, 8);

    std::vector<int> skinIds = r.IntList("RouletteSkinIds");
    for (size_t i = 0; i < skinIds.size(); ++i)
        if (!IsSkin(skins, skinIds[i]))
            r.Fail("RouletteSkinIds[" + std::to_string(i) + "]",
                   "skin " + std::to_string(skinIds[i]) + " is not in config/skins.json");
    t->RouletteSkinIds.assign(skinIds.begin(), skinIds.end());
    // A skin prize must pay without the coin burst, so it has to read below 100.
    for (size_t i = 0; i < t->_RewardData.size(); ++i) {
        int v = t->_RewardData[i];
        bool skin = std::find(skinIds.begin(), skinIds.end(), v) != skinIds.end();
        if (skin && v >= 100) r.Fail("_RewardData[" + std::to_string(i) + "]", "a skin prize must be an ID below 100");
    }

    std::vector<int> luck = r.IntList("CustomLuck");
    for (size_t i = 0; i < luck.size(); ++i) {
        std::string field = "CustomLuck[" + std::to_string(i) + "]";
        if (luck[i] < 0 || luck[i] > 7) r.Fail(field, "must be a sector from 0 to 7");
        if (std::count(luck.begin(), luck.end(), luck[i]) > 1) r.Fail(field, "sector listed twice");
    }
    if (luck.size() > 7) r.Fail("CustomLuck", "at least one sector must be left to chance");
    t->CustomLuck.assign(luck.begin(), luck.end());
    return t;
}

void RewardTables::ApplyTo(PlanManager& plan) const {
    plan._RewardTypes = _RewardTypes;
    plan._RewardData = _RewardData;
    plan.CustomLuck = CustomLuck;
}

void RewardTables::ApplyTo(AdsManager& ads) const {
    if (!RouletteSkinIds.empty()) ads.RouletteSkinIds = RouletteSkinIds;
}

}  // namespace Wyrmpath
