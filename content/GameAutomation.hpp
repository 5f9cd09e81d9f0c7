#pragma once
#include "engine/core/Automation.hpp"

namespace Wyrmpath::Content {

// The game's script steps ("state", "dump") and dump sections (frame, time, timeScale,
// gameState, player, statistics, settings, log).
void RegisterGameAutomation(Engine::Automation& automation);

}  // namespace Wyrmpath::Content
