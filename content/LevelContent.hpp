#pragma once
#include <string>
#include <vector>
#include "engine/core/Core.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath::Content {

inline constexpr const char* kFinishAreaPath = "Wyrmpath/Prefab/FinishArea";
// The head's centre stops short of the configured side limit (3.5); the track reaches a head's
// half-width (at most 0.475 over the skins) beyond it, so a head at the limit is still on it.
inline constexpr float kHeadHalfWidth = 0.5f;
inline constexpr float kTrackHalfWidth = 3.5f + kHeadHalfWidth;
// Lengths of the straight ground pieces ("Ground_Straight_" + length).
inline const std::vector<int> kStraightLengths = {10, 20, 30, 50};
inline constexpr float kStartRunLength = 15.f;  // "Ground_Start", laid before z = 0

// Ground pieces and the finish area.
void RegisterLevelContent(Engine::Runtime& rt);

// Throws Engine::ConfigError naming the level file and the first piece whose template is not
// registered.
void CheckLevelTemplates(const GameDataConfig& game, const Engine::ResourceRegistry& resources);

}  // namespace Wyrmpath::Content
