#pragma once
#include <string>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/render/Material.hpp"
#include "engine/mesh/Mesh.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath::Content {

struct WorldTheme;

inline constexpr const char* kFinishAreaPath = "Wyrmpath/Prefab/FinishArea";
// The head's centre stops short of the configured side limit (3.5); the track reaches a head's
// half-width (at most 0.475 over the skins) beyond it, so a head at the limit is still on it.
inline constexpr float kHeadHalfWidth = 0.5f;
inline constexpr float kTrackHalfWidth = 3.5f + kHeadHalfWidth;
inline constexpr float kPadInterval = 1.5f;  // between two pads of the shaft
inline constexpr int kAuthoredPads = 40;     // the finish's pads before a level asks for more
// The shaft of a drop finish in the finish area's frame: it opens where the run-out's deck ends
// and reaches out past the track on the side of the pads' numbers, where the finish camera goes
// down beside the diving snake. Outer faces.
inline constexpr float kShaftFrontZ = 12.f, kShaftBackZ = 16.8f, kShaftLeftX = -4.f, kShaftRightX = 10.1f;

// The materials a world recolours: shared by every piece that draws with them, so a new theme
// repaints the track, the finish and the scenery at once.
struct ThemeMaterials {
    std::shared_ptr<Engine::Material> track, stripe, lane, edge, shaft, pad, ground, propMain, propAccent, propTrunk;
    std::shared_ptr<Engine::Mesh> box, rounded, cylinder, sphere, cone;
};
// Those of the content registered last.
ThemeMaterials& SharedThemeMaterials();

// Ground pieces, the finish area, and the level root that dresses each level.
void RegisterLevelContent(Engine::Runtime& rt);

// Sky, fog, light and the shared materials take the theme's colours.
void ApplyWorldTheme(const WorldTheme& theme);

// Dresses a level about to be built: its world's look, the land and props beside the road, and
// a finish whose pads and shaft reach the longest length the level allows.
void DressLevel(Engine::Transform& levelRoot, const LevelCfgData& level, int levelIndex);

// Pads needed for a snake of `length` to end its dive on a labelled one.
int PadsFor(long long length);

}  // namespace Wyrmpath::Content
