#pragma once
#include <cstdint>
#include <string>
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

// Resource paths of one skin's pieces; assets/config/skins.json names the same paths.
std::string SkinHeadPath(int32_t id);
std::string SkinTailPath(int32_t id);
std::string SkinBodyMeshPath(int32_t id);
std::string SkinBodyMatPath(int32_t id);
std::string SkinIconPath(int32_t id);

inline constexpr const char* kShowSnakePath = "Wyrmpath/Prefab/ShowSnake";
inline constexpr const char* kShopShowTexturePath = "Wyrmpath/Texture/ShopShow";
inline constexpr const char* kAdsShowTexturePath = "Wyrmpath/Texture/AdsShow";
inline constexpr int kSkinCount = 13;

// The skins' head and tail templates, body meshes and materials, their shop pictures (textures
// rendered from the skins themselves at start), and the display snake.
void RegisterSkinContent(Engine::Runtime& rt);

// The stage far above the track: one camera per skin renders its shop picture once, and the two
// live showcases (shop and advert offers) with the UI show controller.
Engine::GameObject* BuildSkinStage();

}  // namespace Wyrmpath::Content
