#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

inline constexpr const char* kAboutBoxPath = "Wyrmpath/UI/AboutBox";
inline constexpr const char* kLoadingPanelPath = "Wyrmpath/UI/LoadingPanel";

// Registers the panel templates under their resource paths (each panel class names its own).
void RegisterPanelContent(Engine::Runtime& rt);

// The canvas with the UI manager and every panel under it; debug panel shown when isDebug.
Engine::GameObject* BuildUi();

// The not-enough-coins notice ("objui"), hidden, over the panels under the loading cover. It
// takes no taps.
Engine::GameObject* BuildCoinNoHint(Engine::Transform* canvas);

// The connectivity watcher "AppNetwork" with its no-network popup "_Popup", above everything on
// the canvas; the popup catches every tap while it is shown.
Engine::GameObject* BuildAppNetwork(Engine::Transform* canvas);

}  // namespace Wyrmpath::Content
