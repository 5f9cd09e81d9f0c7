#pragma once
#include <cstdint>

namespace Wyrmpath {

// The kind of a cutting hazard; it picks the hazard's sound.
enum class EnumLevelItem : int32_t { None = 0, Dao = 1, Chui = 2, Dici = 3 };

// The kind of finish of a level.
enum class FinishType : int32_t { Down = 0, Tower = 1 };

// Physics and rendering layers by number; the numbers bind the data (masks, fragments on Items).
enum class EnumGameLayer : int32_t {
    Defalut = 0,
    IgnoreRaycast = 2,
    UI = 5,
    Player = 6,
    NPC = 9,
    Ground = 11,
    Items = 12,
    BG = 13,
    RagDoll = 14,
    Barbell = 15,
    SceneItems = 16,
    // The cutting hazards, apart from walls and towers, so a revive can clear them alone.
    Hazards = 17,
    // The snake's body pieces, apart from its head: hazards and fragments meet them, the head and
    // the triggers below do not.
    SnakeBody = 18,
    // Triggers that only the head sets off (number walls, towers, gate fronts, the finish entry),
    // so the body pieces passing through them cost no contacts.
    HeadTriggers = 19,
};

enum class CameraBGState : int32_t { Normal = 0, Attack = 1, Diamond = 2 };

enum class EnumFailureReasons : int32_t {
    None = 0,
    SinglePlankBridge = 1,
    NoGround = 2,
    KnockWall = 3,
    CrashBarrierWall = 4,
    DeadArea = 5,
    BrickWall = 6,
};

}  // namespace Wyrmpath
