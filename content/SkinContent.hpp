#pragma once
#include <cstdint>
#include <string>
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

// The resource paths a skin's record names by convention (config/skins.json).
std::string SkinHeadPath(int32_t id);
std::string SkinTailPath(int32_t id);
std::string SkinBodyMeshPath(int32_t id);
std::string SkinBodyMatPath(int32_t id);
std::string SkinIconPath(int32_t id);

inline constexpr const char* kShowSnakePath = "Wyrmpath/Prefab/ShowSnake";
inline constexpr const char* kShopShowTexturePath = "Wyrmpath/Texture/ShopShow";
inline constexpr const char* kAdsShowTexturePath = "Wyrmpath/Texture/AdsShow";
// For every skin record of ASSETS/config/skins.json with a "Look": its head and tail templates,
// body mesh and material under the paths the record names, and its shop picture (a texture
// rendered from the skin itself at start); and the display snake. Throws Engine::ConfigError
// naming the field of a look it cannot read.
void RegisterSkinContent(Engine::Runtime& rt, const std::string& assetsDir = WYRM_DEFAULT_ASSETS_DIR);

// The stage far above the track: one camera per skin renders its shop picture once, and the two
// live showcases (shop and advert offers) with the UI show controller.
Engine::GameObject* BuildSkinStage();

}  // namespace Wyrmpath::Content
