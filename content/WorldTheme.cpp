#include "content/WorldTheme.hpp"
#include <algorithm>
#include <cstdint>
#include "engine/core/RuntimeLocal.hpp"

namespace Wyrmpath::Content {
using Engine::Color;

namespace {
// The world of the level the current runtime has built.
Engine::RuntimeLocal<int> currentWorld;

// Walls keep their own colours everywhere (gain green and blue, loss orange and red), so no
// world tints its track, edges or props in those hues strongly enough to compete with them.
std::vector<WorldTheme> MakeThemes() {
    std::vector<WorldTheme> t(4);
    t[0] = {"Meadow",
            Color::Hex(0x7EC8FF),
            Color::Hex(0xDDF3FF),
            Color::Hex(0xDDF3FF),
            35.f,
            110.f,
            Color::Hex(0xBFD9F2),
            Color::Hex(0xE8DCEB),
            Color::Hex(0xFFF6E8),
            Color::Hex(0x9BDB7A),
            Color::Hex(0x56648F),
            Color::Hex(0x66749F),
            Color::Hex(0xFF5FA2),
            Color::Hex(0x7A6BFF),
            Color::Hex(0x3EC6FF),
            {PropKind::Tree, PropKind::Bush, PropKind::Tree, PropKind::Rock},
            Color::Hex(0x5CC95A),
            Color::Hex(0xFFD6E8),
            Color::Hex(0x9A6B45),
            false};
    t[1] = {"Canyon",
            Color::Hex(0xFFB37A),
            Color::Hex(0xFFE7C7),
            Color::Hex(0xFFE2BE),
            30.f,
            100.f,
            Color::Hex(0xF2D2B0),
            Color::Hex(0xE8C9A8),
            Color::Hex(0xFFE9C8),
            Color::Hex(0xE9B978),
            Color::Hex(0x8A5B45),
            Color::Hex(0x9A6B55),
            Color::Hex(0xF2D9B8),
            Color::Hex(0xC2714A),
            Color::Hex(0xFFC94D),
            {PropKind::Cactus, PropKind::Mesa, PropKind::Rock, PropKind::Cactus},
            Color::Hex(0x6FA85B),
            Color::Hex(0xD9855A),
            Color::Hex(0xB86A45),
            false};
    t[2] = {"Frost",
            Color::Hex(0x9CC9F0),
            Color::Hex(0xEEF7FF),
            Color::Hex(0xEAF4FF),
            28.f,
            95.f,
            Color::Hex(0xD6E6F7),
            Color::Hex(0xF2F6FF),
            Color::Hex(0xF4FAFF),
            Color::Hex(0xF7FBFF),
            Color::Hex(0x4A6A8C),
            Color::Hex(0x5A7A9C),
            Color::Hex(0xDCEBFA),
            Color::Hex(0x6C8FCF),
            Color::Hex(0xB8F0FF),
            {PropKind::Pine, PropKind::Crystal, PropKind::Pine, PropKind::Rock},
            Color::Hex(0x3E7F73),
            Color::Hex(0xA8E6FF),
            Color::Hex(0x6B5A56),
            false};
    t[3] = {"Ember",
            Color::Hex(0x2B1E4F),
            Color::Hex(0x8A4F8C),
            Color::Hex(0x5E3A6E),
            26.f,
            90.f,
            Color::Hex(0x8C7AB8),
            Color::Hex(0x5A4470),
            Color::Hex(0xFFD9C0),
            Color::Hex(0x3A2F45),
            Color::Hex(0x6E6480),
            Color::Hex(0x5B5270),
            Color::Hex(0xFFC23A),
            Color::Hex(0x4A3A66),
            Color::Hex(0xC77DFF),
            {PropKind::Pillar, PropKind::Ember, PropKind::Pillar, PropKind::Rock},
            Color::Hex(0x4B3F5C),
            Color::Hex(0xFFB13D),
            Color::Hex(0x2E2638),
            true};
    return t;
}

// A small generator of its own, so props never shift the game's random draws.
struct Mix {
    uint64_t s;
    explicit Mix(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    float Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<float>((s >> 40) & 0xFFFFFF) / static_cast<float>(0x1000000);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};
}  // namespace

const std::vector<WorldTheme>& WorldThemes() {
    static const std::vector<WorldTheme> themes = MakeThemes();
    return themes;
}

int WorldOfLevel(int levelIndex) { return std::clamp(levelIndex / kLevelsPerWorld, 0, kWorldCount - 1); }

const WorldTheme& WorldThemeFor(int levelIndex) { return WorldThemes()[static_cast<size_t>(WorldOfLevel(levelIndex))]; }

const WorldTheme& CurrentWorldTheme() { return WorldThemes()[static_cast<size_t>(*currentWorld)]; }

void SetCurrentWorld(int world) { currentWorld = std::clamp(world, 0, kWorldCount - 1); }

std::vector<PropPlacement> RoadsideProps(int levelIndex, float endZ) {
    const WorldTheme& theme = WorldThemeFor(levelIndex);
    std::vector<PropPlacement> out;
    Mix mix(static_cast<uint64_t>(levelIndex) + 1);
    size_t k = 0;
    for (float side : {-1.f, 1.f}) {
        for (float z = -20.f + mix.Range(0.f, 4.f); z < endZ; z += mix.Range(4.5f, 8.f)) {
            PropPlacement p;
            p.kind = theme.props[k++ % theme.props.size()];
            // A near row just off the edge rail, and now and then a big one further out.
            const bool far = mix.Next() < 0.3f;
            p.position = {side * (far ? mix.Range(10.f, 16.f) : mix.Range(5.2f, 7.5f)), 0.f, z};
            p.scale = far ? mix.Range(1.4f, 2.2f) : mix.Range(0.8f, 1.2f);
            p.turn = mix.Range(0.f, 360.f);
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace Wyrmpath::Content
