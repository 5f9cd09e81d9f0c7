#include "content/LevelRules.hpp"
#include <algorithm>
#include <map>
#include "content/AutoPlayer.hpp"
#include "content/LevelTemplates.hpp"
#include "engine/io/JsonFile.hpp"
#include "game/flow/LevelManager.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

std::optional<ItemNumbers> ItemNumbersOf(const std::string& itemName) {
    const ItemTemplate* t = LevelTemplateTable().Item(itemName);
    if (!t) return std::nullopt;
    return ItemNumbers{static_cast<int>(t->walls.size()), t->tower};
}

BestPath BestPathOf(const LevelCfgData& level, long long start) {
    std::vector<const LevelItemCfg*> order;
    for (const auto& it : level.LevelItemCfgs) order.push_back(&it);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->Position.z < b->Position.z; });
    BestPath out{start, std::nullopt};
    for (const LevelItemCfg* it : order) {
        const ItemTemplate* rule = LevelTemplateTable().Item(it->ItemName);
        if (!rule) continue;
        if (!rule->walls.empty()) {
            // Walls the record leaves out keep their template's values, and are there to choose.
            std::vector<long long> opts;
            for (const WallValue& w : PlacedWalls(*rule, *it))
                opts.push_back(AutoPlayer::LengthAfter(w.op, w.num, out.length));
            const long long best = *std::max_element(opts.begin(), opts.end());
            out.length = opts.size() > 1 ? best : std::max(out.length, best);
        } else if (rule->tower && !it->WallNumList.empty()) {
            out.length -= it->WallNumList[0];
            out.afterTower = out.afterTower ? std::min(*out.afterTower, out.length) : out.length;
        }
    }
    return out;
}

long long LongestLength(const LevelCfgData& level) { return BestPathOf(level, kStartLength + kStartOffer).length; }

namespace {
std::string ItemField(size_t index) { return "LevelItemCfgs[" + std::to_string(index) + "]"; }

// More numbers than the item has places for, or numbers on an item that takes none: the record
// cannot be laid out as written.
void CheckPlayable(const LevelCfgData& level, size_t index, const LevelItemCfg& it, const ItemNumbers& rule) {
    auto fail = [&](const std::string& field, const std::string& why) {
        throw ConfigError(level.name + ": field '" + field + "': " + why + " (item '" + it.ItemName + "')");
    };
    const std::string item = ItemField(index);
    if (rule.walls > 0) {
        if (static_cast<int>(it.WallNumList.size()) > rule.walls)
            fail(item + ".WallNumList", std::to_string(it.WallNumList.size()) + " numbers for " +
                                            std::to_string(rule.walls) + (rule.walls == 1 ? " wall" : " walls"));
    } else if (rule.tower) {
        if (it.WallNumList.size() > 1)
            fail(item + ".WallNumList", "a tower takes one number, " + std::to_string(it.WallNumList.size()) + " given");
    } else if (!it.WallNumList.empty() || !it.WallCalTypeList.empty()) {
        fail(item + ".WallNumList", "this item takes no numbers");
    }
}

void AddNumberFaults(const LevelCfgData& level, size_t index, const LevelItemCfg& it, const ItemNumbers& rule,
                     std::vector<std::string>& out) {
    auto fault = [&](const std::string& field, const std::string& why) {
        out.push_back(level.name + ": field '" + field + "': " + why + " (item '" + it.ItemName + "')");
    };
    const std::string item = ItemField(index);
    if (rule.walls > 0) {
        for (size_t k = 0; k < it.WallNumList.size(); ++k) {
            const auto op = PlacedWalls(*LevelTemplateTable().Item(it.ItemName), it)[k].op;
            const auto [lo, hi] = LevelTemplateTable().Numbers(op);
            const int n = it.WallNumList[k];
            if (n < lo || n > hi)
                fault(item + ".WallNumList[" + std::to_string(k) + "]",
                      std::string(DoorNumTypeName(op)) + " " + std::to_string(n) + " is outside " + std::to_string(lo) +
                          ".." + std::to_string(hi));
        }
    } else if (rule.tower) {
        if (it.WallNumList.empty())
            fault(item + ".WallNumList", "a tower takes one number, 0 given");
        else if (const NumberRange range = LevelTemplateTable().tower; !range.Holds(it.WallNumList[0]))
            fault(item + ".WallNumList[0]", "tower number " + std::to_string(it.WallNumList[0]) + " is outside " +
                                                std::to_string(range.lo) + ".." + std::to_string(range.hi));
    }
}
}  // namespace

std::vector<std::string> LevelDesignFaults(const LevelCfgData& level) {
    std::vector<std::string> out;
    for (size_t i = 0; i < level.LevelItemCfgs.size(); ++i)
        if (auto rule = ItemNumbersOf(level.LevelItemCfgs[i].ItemName))
            AddNumberFaults(level, i, level.LevelItemCfgs[i], *rule, out);
    const BestPath best = BestPathOf(level, kStartLength);
    if (best.afterTower && *best.afterTower < kTowerFloor)
        out.push_back(level.name + ": field 'LevelItemCfgs': the best path is left with length " +
                      std::to_string(*best.afterTower) + " after a tower (at least " + std::to_string(kTowerFloor) + ")");
    if (const long long longest = LongestLength(level); longest > kFinishMaxLength)
        out.push_back(level.name + ": field 'FinishPos': the best path reaches length " + std::to_string(longest) +
                      "; the finish holds up to " + std::to_string(kFinishMaxLength));
    return out;
}

std::vector<std::string> CheckLevels(const GameDataConfig& game, const ResourceRegistry& resources) {
    std::vector<std::string> faults;
    for (const auto& level : game.LevelCfgDatas) {
        auto check = [&](const std::vector<LevelItemCfg>& list, const char* field, const char* base) {
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string path = base + list[i].ItemName;
                if (!resources.LoadTemplate(path))
                    throw ConfigError(level->name + ": field '" + field + "[" + std::to_string(i) +
                                      "].ItemName': no template '" + path + "'");
            }
        };
        check(level->LevelGroundCfgs, "LevelGroundCfgs", LevelManager::kGroundPath);
        check(level->LevelItemCfgs, "LevelItemCfgs", LevelManager::kItemPath);
        for (size_t i = 0; i < level->LevelItemCfgs.size(); ++i)
            if (auto rule = ItemNumbersOf(level->LevelItemCfgs[i].ItemName))
                CheckPlayable(*level, i, level->LevelItemCfgs[i], *rule);
        for (std::string& f : LevelDesignFaults(*level)) {
            Log::Warning("Level check: " + f + "; the level plays as the rules say");
            faults.push_back(std::move(f));
        }
    }
    return faults;
}

}  // namespace Wyrmpath::Content
