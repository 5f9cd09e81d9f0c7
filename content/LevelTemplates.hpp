#pragma once
// The table of level pieces (assets/config/level_templates.json, compiled in): every ground and
// item template a level file may name, the number walls and their template values, towers, and
// the numbers the level checker accepts. The ground and wall builders, the checker and the tools
// under tools/levels all read it.
#include <string>
#include <vector>
#include "game/flow/ConfigRecords.hpp"
#include "game/items/EnumDoorNumType.hpp"

namespace Wyrmpath::Content {

struct WallValue {
    EnumDoorNumType op = EnumDoorNumType::Add;
    int num = 1;
};

struct GroundTemplate {
    std::string name;
    float length = 0.f;  // units along z from where it is laid
    std::string about;
};

struct ItemTemplate {
    std::string name;
    std::vector<WallValue> walls;  // one per number wall, in hierarchy order
    bool tower = false;
    std::string about;
};

struct NumberRange {
    int lo = 0, hi = 0;
    bool Holds(long long n) const { return n >= lo && n <= hi; }
};

struct LevelTemplates {
    std::vector<GroundTemplate> grounds;
    std::vector<ItemTemplate> items;
    NumberRange numbers[4];  // by EnumDoorNumType
    NumberRange tower;

    const GroundTemplate* Ground(const std::string& name) const;
    const ItemTemplate* Item(const std::string& name) const;
    const NumberRange& Numbers(EnumDoorNumType op) const { return numbers[static_cast<int>(op) & 3]; }
};

// Reads a table; throws Engine::ConfigError naming `file` and the field.
LevelTemplates ParseLevelTemplates(const std::string& text, const std::string& file);

// The table the game was built with.
const LevelTemplates& LevelTemplateTable();

// The walls of a placed item as the level builder leaves them: the template's values, with the
// record's numbers and operations over the first ones.
std::vector<WallValue> PlacedWalls(const ItemTemplate& t, const LevelItemCfg& cfg);

// "+5", "-3", "x2", "/2": the notation of the table and of tools/levels.
std::string WallText(const WallValue& v);

}  // namespace Wyrmpath::Content
