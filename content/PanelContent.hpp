#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

inline constexpr const char* kAboutBoxPath = "Wyrmpath/UI/AboutBox";
inline constexpr const char* kLoadingPanelPath = "Wyrmpath/UI/LoadingPanel";

// Registers the panel templates under their resource paths (each panel class names its own).
void RegisterPanelContent(Engine::Runtime& rt);

// The canvas with the UI manager and every panel under it; debug panel shown when isDebug.
Engine::GameObject* BuildUi();

}  // namespace Wyrmpath::Content
