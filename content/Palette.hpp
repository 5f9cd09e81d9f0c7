#pragma once
// The game's colours: bright, saturated, on a light background.
#include <memory>
#include <string>
#include "engine/render/Material.hpp"

namespace Wyrmpath::Content {

struct Palette {
    // A mid slate deck: it stands off the pale sky, and white faces and bright walls stand off it.
    static constexpr Engine::Color kTrack = Engine::Color::Hex(0x56648F);
    static constexpr Engine::Color kTrackStripe = Engine::Color::Hex(0x66749F);
    static constexpr Engine::Color kTrackLane = Engine::Color::Hex(0xEEF2FF);
    static constexpr Engine::Color kEdge = Engine::Color::Hex(0xFF5FA2);
    static constexpr Engine::Color kSkyTop = Engine::Color::Hex(0x6FBDF7);
    static constexpr Engine::Color kSkyHorizon = Engine::Color::Hex(0xDDF3FF);
    static constexpr Engine::Color kSnakeHead = Engine::Color::Hex(0x2BD96B);
    static constexpr Engine::Color kSnakeBody = Engine::Color::Hex(0x4FF08A);
    static constexpr Engine::Color kSnakeTail = Engine::Color::Hex(0x1FB85A);
    static constexpr Engine::Color kEye = Engine::Color::Hex(0x1B1B3A);
    static constexpr Engine::Color kFinish = Engine::Color::Hex(0xFFC82E);
    static constexpr Engine::Color kFinishDark = Engine::Color::Hex(0xFF8A1F);
    static constexpr Engine::Color kShaft = Engine::Color::Hex(0x7A6BFF);
    static constexpr Engine::Color kPad = Engine::Color::Hex(0x3EC6FF);
    static constexpr Engine::Color kTower = Engine::Color::Hex(0xFF4D6D);
    static constexpr Engine::Color kConfetti = Engine::Color::Hex(0xFFE03A);
    static constexpr Engine::Color kSmoke = Engine::Color::Hex(0xC9C4D8);
    static constexpr Engine::Color kRise = Engine::Color::Hex(0x35E0A1);
    static constexpr Engine::Color kFall = Engine::Color::Hex(0xFF5A4E);
};

// One shared material per name and colour.
std::shared_ptr<Engine::Material> PaletteMaterial(const std::string& name, Engine::Color color);

}  // namespace Wyrmpath::Content
