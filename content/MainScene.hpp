#pragma once
#include <functional>
#include <string>
#include "engine/core/Core.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath::Content {

// Registers every object template and clip of the game under its resource path; without an
// assets folder, everything but the clips.
void RegisterContent(Engine::Runtime& rt, const std::string& assetsDir = {});

// Builds the main scene in the order the game relies on: the data manager before the game
// manager, the other managers after.
void BuildMainScene(const GameConfigs& configs);

// Creates a root object with hooks held while `wire` sets its fields, then wakes it, so
// Awake sees the wired values.
Engine::GameObject* SpawnWired(const std::string& name, const std::function<void(Engine::GameObject&)>& wire);

}  // namespace Wyrmpath::Content
