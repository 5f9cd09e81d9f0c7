#pragma once
// The game's colours: bright, saturated, on a light background.
#include <memory>
#include <string>
#include "engine/render/Material.hpp"

namespace Wyrmpath::Content {

struct Palette {
    // A mid slate deck: it stands off the pale sky, and white faces and bright walls stand off it.
    static constexpr Engine::Color Track = Engine::Color::Hex(0x56648F);
    static constexpr Engine::Color TrackStripe = Engine::Color::Hex(0x66749F);
    static constexpr Engine::Color TrackLane = Engine::Color::Hex(0xEEF2FF);
    static constexpr Engine::Color Edge = Engine::Color::Hex(0xFF5FA2);
    static constexpr Engine::Color SkyTop = Engine::Color::Hex(0x6FBDF7);
    static constexpr Engine::Color SkyHorizon = Engine::Color::Hex(0xDDF3FF);
    static constexpr Engine::Color SnakeHead = Engine::Color::Hex(0x2BD96B);
    static constexpr Engine::Color SnakeBody = Engine::Color::Hex(0x4FF08A);
    static constexpr Engine::Color SnakeTail = Engine::Color::Hex(0x1FB85A);
    static constexpr Engine::Color Eye = Engine::Color::Hex(0x1B1B3A);
    static constexpr Engine::Color Finish = Engine::Color::Hex(0xFFC82E);
    static constexpr Engine::Color FinishDark = Engine::Color::Hex(0xFF8A1F);
    static constexpr Engine::Color Shaft = Engine::Color::Hex(0x7A6BFF);
    static constexpr Engine::Color Pad = Engine::Color::Hex(0x3EC6FF);
    static constexpr Engine::Color Tower = Engine::Color::Hex(0xFF4D6D);
    static constexpr Engine::Color Confetti = Engine::Color::Hex(0xFFE03A);
    static constexpr Engine::Color Smoke = Engine::Color::Hex(0xC9C4D8);
    static constexpr Engine::Color Rise = Engine::Color::Hex(0x35E0A1);
    static constexpr Engine::Color Fall = Engine::Color::Hex(0xFF5A4E);
};

// One shared material per name and colour.
std::shared_ptr<Engine::Material> PaletteMaterial(const std::string& name, Engine::Color color);

}  // namespace Wyrmpath::Content
