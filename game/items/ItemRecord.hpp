#pragma once
#include "engine/core/Core.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath {

// Gives a freshly built item the numbers of its record: each number wall in hierarchy order
// takes its entry of WallNumList (and of WallCalTypeList while there is one) and updates its
// label; walls beyond the list keep their template's values. An item without walls passes
// entry 0 to its tower.
void ApplyItemRecord(Engine::GameObject& clone, const LevelItemCfg& cfg);

}  // namespace Wyrmpath
