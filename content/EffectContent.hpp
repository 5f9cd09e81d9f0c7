#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

inline constexpr const char* kFogEffectPath = "Wyrmpath/Prefab/Effect/CutFog";
inline constexpr const char* kLevelUpEffectPath = "Wyrmpath/Prefab/Effect/LevelUp";
inline constexpr const char* kLevelDownEffectPath = "Wyrmpath/Prefab/Effect/LevelDown";

// The three particle effects: a grey puff of smoke, a green rising burst, a red falling one.
void RegisterEffectContent(Engine::Runtime& rt);

}  // namespace Wyrmpath::Content
