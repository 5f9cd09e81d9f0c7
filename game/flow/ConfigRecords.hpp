#pragma once
// The configuration records: read-only at run time, loaded from assets/ at start.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/math/Math.hpp"
#include "game/items/EnumDoorNumType.hpp"

namespace Wyrmpath {

using Engine::Color;
using Engine::Quaternion;
using Engine::Vector3;

struct BgColorStruct {
    Color NormalColor{0, 0, 0, 0};
    Color AttackColor{0, 0, 0, 0};
    Color DiamondColor{0, 0, 0, 0};
};

// One placed piece of a level.
struct LevelItemCfg {
    std::string ItemName;
    Vector3 Position{0.f};
    Quaternion Rotate{0, 0, 0, 0};  // w, x, y, z: all zero unless authored
    Vector3 Scale{0.f};
    std::vector<int32_t> WallNumList;
    std::vector<EnumDoorNumType> WallCalTypeList;
};

struct LevelCfgData {
    std::string name;  // the file it came from, for messages
    Vector3 FinishPos{0.f};
    std::vector<LevelItemCfg> LevelGroundCfgs;
    std::vector<LevelItemCfg> LevelItemCfgs;
};

struct GameDataConfig {
    std::vector<std::shared_ptr<const LevelCfgData>> LevelCfgDatas;
    BgColorStruct bgColorStruct;
    float EndNodeInitY = -3.3f;
    float EndNodeUnitY = 1.5f;
    std::vector<int32_t> Share_ShowCounts;
};

struct PlayerCtrlData {
    float SpeedV = 5.f;
    float SpeedH = 5.f;
    float MoveXLimit = 3.5f;
    int32_t NodeMaxLenght = 50;
    uint32_t ResurgenceMask = 0;  // layer bits
    uint32_t GroundMask = 0;
};

// One skin; the models, mesh, material and sprite are resource paths.
struct SkinCfg {
    int32_t ID = 0;
    int32_t Quality = 0;
    std::string HeadPfb;
    std::string BodyMesh;
    std::string BodyMat;
    std::string TrailPfb;
    std::string SpriteItem;
};

struct SkinCfgData {
    int32_t DefaultSkinId = 2;
    int32_t Price_Quality1 = 300;
    int32_t Price_Quality2 = 400;
    int32_t Price_Quality3 = 500;
    std::vector<SkinCfg> SkinCfgs;
};

// Not read by the game; kept for the record format.
struct PlayerBodySkinCfg {
    int32_t Id = 0;
    std::string SkinBody;
    std::string SpriteItem;
    std::string SpriteShow;
    int32_t Price = 0;
};
struct ShopItemsCfgData {
    std::vector<PlayerBodySkinCfg> PlayerBodySkinCfgs;
};

// Everything loaded at start.
struct RewardTables;
}  // namespace Wyrmpath
struct PopupTables;
namespace Wyrmpath {

struct GameConfigs {
    std::shared_ptr<const GameDataConfig> game;
    std::shared_ptr<const PlayerCtrlData> playerCtrl;
    std::shared_ptr<const SkinCfgData> skins;
    std::shared_ptr<const RewardTables> rewards;  // none: the plan's tables stay empty
    std::shared_ptr<const PopupTables> popups;    // none: config/popups.json is absent
};

// Loads the records from an assets folder: config/game.json (with its level files),
// config/player_ctrl.json, config/skins.json and, when present, config/rewards.json and
// config/popups.json. Throws Engine::ConfigError naming the file, the field and the fault; a
// field that two of the files both carry is refused, naming both.
GameConfigs LoadGameConfigs(const std::string& assetsDir);
std::shared_ptr<const LevelCfgData> LoadLevelCfg(const std::string& path, const std::string& displayName);

}  // namespace Wyrmpath
