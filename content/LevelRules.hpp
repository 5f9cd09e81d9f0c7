#pragma once
// What the level records may hold, beyond naming templates: the numbers each item accepts and
// a finish deep enough for the longest snake a level allows.
#include <optional>
#include <string>
#include "engine/core/Core.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath::Content {

// The snake's length at the start of a level, and the most the main panel's video offer adds.
inline constexpr int kStartLength = 12;
inline constexpr int kStartOffer = 20;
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
    long long length = 0;                // at the finish
    std::optional<long long> afterTower;  // the lowest length left after paying a tower
};
// The walls' best path from `start`: every operation keeps a longer snake at least as long, so
// taking the best wall of each group in order is best; a lone wall is passed by when it would
// not lengthen the snake. Towers take their number.
BestPath BestPathOf(const LevelCfgData& level, long long start);

// The longest snake a level allows, the start offer taken: the length the finish must hold.
long long LongestLength(const LevelCfgData& level);

// Throws Engine::ConfigError naming the level file, the field and the fault: a piece whose
// template is not registered, a number its item does not accept, a tower the best path cannot
// pay, or a best length deeper than the finish's pads.
void CheckLevels(const GameDataConfig& game, const Engine::ResourceRegistry& resources);

}  // namespace Wyrmpath::Content
