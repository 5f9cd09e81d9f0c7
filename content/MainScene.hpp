#pragma once
#include <functional>
#include <string>
#include "engine/core/Core.hpp"
#include "game/ads/PlanSettings.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath::Content {

// Registers every object template and clip of the game under its resource path.
void RegisterContent(Engine::Runtime& rt, const std::string& assetsDir = WYRM_DEFAULT_ASSETS_DIR);

// Builds the main scene in the order the game relies on: the data manager before the game
// manager, the other managers after. The plan settings say where the remote plan is asked for.
void BuildMainScene(const GameConfigs& configs, const PlanSettings& plan = {}, bool isDebug = false);

// Creates a root object with hooks held while `wire` sets its fields, then wakes it, so
// Awake sees the wired values.
Engine::GameObject* SpawnWired(const std::string& name, const std::function<void(Engine::GameObject&)>& wire);

}  // namespace Wyrmpath::Content
