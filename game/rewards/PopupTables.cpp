#include "game/rewards/PopupTables.hpp"
#include "engine/io/JsonFile.hpp"

using namespace Engine;

namespace {

std::vector<int32_t> Amounts(const JsonReader& r, const std::string& key, size_t atLeast) {
    if (!r.Has(key)) r.Fail(key, "is missing (a list of at least " + std::to_string(atLeast) + " coin amounts)");
    std::vector<int> v = r.IntList(key);
    if (v.size() < atLeast)
        r.Fail(key, "holds " + std::to_string(v.size()) + " amounts, needs at least " + std::to_string(atLeast));
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] < 0) r.Fail(key, "entry " + std::to_string(i) + " is negative (" + std::to_string(v[i]) + ")");
    return {v.begin(), v.end()};
}

}  // namespace

PopupTables LoadPopupTables(const std::string& path, int boxes) { return LoadPopupTables(path, path, boxes); }

PopupTables LoadPopupTables(const std::string& path, const std::string& displayName, int boxes) {
    Json json = LoadJsonFile(path);
    JsonReader r(json, displayName);
    PopupTables t;
    t.GoldArr = Amounts(r, "GoldArr", static_cast<size_t>(boxes));
    t._FlopGoldArr = Amounts(r, "_FlopGoldArr", 3);
    t._StarReward = r.Int("_StarReward", t._StarReward);
    if (t._StarReward < 0) r.Fail("_StarReward", "must not be negative");
    t._AddReward = r.Int("_AddReward", t._AddReward);
    if (t._AddReward <= 0) r.Fail("_AddReward", "must be above 0");
    t._AddTime = r.Float("_AddTime", t._AddTime);
    if (!(t._AddTime > 0.f)) r.Fail("_AddTime", "must be above 0 seconds");
    t._QClickReward = r.Int("_QClickReward", t._QClickReward);
    if (t._QClickReward < 0) r.Fail("_QClickReward", "must not be negative");
    return t;
}
