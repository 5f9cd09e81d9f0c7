#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

inline constexpr const char* kSkinTilePath = "Wyrmpath/UI/SkinShopUIItem";
inline constexpr const char* kCoinPath = "Wyrmpath/UI/Coin";

// The result panel, the skin shop with its tile template, and the flying coin.
void RegisterShopUiContent(Engine::Runtime& rt);

// The coin shower over every panel: its fly layer, from the middle of the screen to the top
// bar's coin icon.
Engine::GameObject* BuildCoinLayer(Engine::Transform* canvas, Engine::Transform* coinIcon);

}  // namespace Wyrmpath::Content
