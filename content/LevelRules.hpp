#pragma once
// What the level records may hold, beyond naming templates: the numbers each item accepts and
// a finish deep enough for the longest snake a level allows.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>
#include "content/SnakeContent.hpp"
#include "engine/core/Core.hpp"
#include "game/flow/ConfigRecords.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/ui/MainPanel.hpp"

namespace Wyrmpath::Content {

// The snake's length at the start of a level, and the most the main panel's video offer adds.
inline constexpr int kStartLength = PlayerController::StartSegments(kSegmentCount);
inline constexpr int kStartOffer = std::max(MainPanel::kAddNodeOffer, MainPanel::kAddNodeOfferEveryThird);
// The finish builds pads down to this length (its shaft is sized to it).
inline constexpr int kFinishMaxLength = 600;
// Length the best path must keep after paying a tower.
inline constexpr int kTowerFloor = 6;

// What an item template takes in WallNumList: number walls (how many) or a tower's number.
struct ItemNumbers {
    int walls = 0;
    bool tower = false;
};
// None for a name that is not an item template of the game.
std::optional<ItemNumbers> ItemNumbersOf(const std::string& itemName);

struct BestPath {
    long long length = 0;                 // at the finish
    std::optional<long long> afterTower;  // the lowest length left after paying a tower
};
// The walls' best path from `start`: every operation keeps a longer snake at least as long, so
// taking the best wall of each group in order is best; a lone wall is passed by when it would
// not lengthen the snake. Towers take their number.
BestPath BestPathOf(const LevelCfgData& level, long long start);

// The longest snake a level allows, the start offer taken: the length the finish must hold.
long long LongestLength(const LevelCfgData& level);

// What the rules cannot play is refused: throws Engine::ConfigError naming the level file, the
// field and the fault, for a piece whose template is not registered, more numbers than an item's
// walls (a tower takes one), or numbers on an item that takes none. Everything else plays as the
// rules say, so the design faults of each level (LevelDesignFaults) are only logged as warnings;
// they are also returned, in level order.
std::vector<std::string> CheckLevels(const GameDataConfig& game, const Engine::ResourceRegistry& resources);

// What a level's designer should mend, one line each in the form "<file>: field '<field>': <fault>":
// numbers outside the sensible ranges (Add and Sub 1..999, Mult and Div 2..9: times or divided by
// 1 changes nothing and by 0 cuts the whole snake; towers 1..999 and given), a tower the best path
// cannot pay and keep kTowerFloor, a best length deeper than the finish's pads.
std::vector<std::string> LevelDesignFaults(const LevelCfgData& level);

}  // namespace Wyrmpath::Content
