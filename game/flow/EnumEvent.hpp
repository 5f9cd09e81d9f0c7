#pragma once

namespace Wyrmpath {

// Keys of the game's event bus.
enum class EnumEvent { InitLevelScene = 0, UpdateSkin = 1 };
enum class EnumEventUI { UpdateGoldText = 0, UpdateTitleState = 1, UpdateLevelText = 2 };

}  // namespace Wyrmpath
