#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

inline constexpr const char* kFinishPadPath = "Wyrmpath/Prefab/FinishPad";

// Number walls, hazards, gates, sliders and towers under "Wyrmpath/Prefab/LevelItem/", the
// finish area in both forms and its pad; the level builder gives items their record numbers.
void RegisterItemContent(Engine::Runtime& rt);

}  // namespace Wyrmpath::Content
