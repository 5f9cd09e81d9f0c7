#pragma once
#include <string>
#include <vector>
#include "engine/core/Core.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath::Content {

inline constexpr const char* kFinishAreaPath = "Wyrmpath/Prefab/FinishArea";
// Half the track's width is the snake's x limit; the edges sit just outside it.
inline constexpr float kTrackHalfWidth = 3.5f;
// Lengths of the straight ground pieces ("Ground_Straight_" + length).
inline const std::vector<int> kStraightLengths = {10, 20, 30, 50};
inline constexpr float kStartRunLength = 15.f;  // "Ground_Start", laid before z = 0

// Ground pieces and the finish area.
void RegisterLevelContent(Engine::Runtime& rt);

// Throws Engine::ConfigError naming the level file and the first piece whose template is not
// registered.
void CheckLevelTemplates(const GameDataConfig& game, const Engine::ResourceRegistry& resources);

}  // namespace Wyrmpath::Content
