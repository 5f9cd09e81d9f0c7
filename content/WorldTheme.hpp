#pragma once
// The look of each world of ten levels: sky, fog, ground, track and roadside props. Chosen from
// the level's index; the level dresser applies it when a level is built.
#include <string>
#include <vector>
#include "engine/math/Math.hpp"

namespace Wyrmpath::Content {

enum class PropKind { Tree, Bush, Rock, Cactus, Mesa, Pine, Crystal, Pillar, Ember };

struct WorldTheme {
    std::string name;
    // Sky from the top of the screen down to the horizon; the clear colour is the horizon.
    Engine::Color skyTop, skyHorizon;
    Engine::Color fog;
    float fogStart = 35.f, fogEnd = 110.f;
    Engine::Color ambientSky, ambientGround;
    Engine::Color sun;
    Engine::Color ground;  // the land beside the track
    Engine::Color track, trackStripe, edge;
    Engine::Color shaft, pad;
    // Roadside props: their kinds (drawn in turn) and colours.
    std::vector<PropKind> props;
    Engine::Color propMain, propAccent, propTrunk;
    bool propsGlow = false;  // accents lit from within (a dark world)
};

inline constexpr int kLevelsPerWorld = 10;
inline constexpr int kWorldCount = 4;

// The world of a configured level index (0-based); indices past the last world take the last.
int WorldOfLevel(int levelIndex);
const WorldTheme& WorldThemeFor(int levelIndex);
const std::vector<WorldTheme>& WorldThemes();

// The theme of the level built last (the first world before any level is built).
const WorldTheme& CurrentWorldTheme();
void SetCurrentWorld(int world);

// One roadside prop of a level, in the level's space.
struct PropPlacement {
    PropKind kind;
    Engine::Vector3 position;
    float scale = 1.f;
    float turn = 0.f;  // degrees about y
};

// The props along a level's road from z = -20 to `endZ`, both sides, away from the track.
// The same index and length give the same props (they draw nothing from the game's random source).
std::vector<PropPlacement> RoadsideProps(int levelIndex, float endZ);

}  // namespace Wyrmpath::Content
