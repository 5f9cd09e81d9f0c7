#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace Wyrmpath {

// The operation of a number wall.
enum class EnumDoorNumType : int32_t { Add = 0, Sub = 1, Mult = 2, Div = 3 };

// The rules of a wall's operation, the one place the game, the bot, the level checker and the
// tools take them from. A value outside the four operations has no sign and no name, and
// changes nothing.

// "+", "-", "×", "÷"; null outside the four.
const char* DoorSign(EnumDoorNumType t);
// "Add", "Sub", "Mult", "Div" as level files name them; null outside the four.
const char* DoorNumTypeName(EnumDoorNumType t);
std::optional<EnumDoorNumType> ParseDoorNumType(std::string_view name);
// The length a wall makes of `length`: plus, minus, times or divided by `num` (integer division
// truncating toward zero; a divisor of 0 gives 0). Exact for 32-bit operands.
int64_t DoorNumResult(EnumDoorNumType t, int32_t num, int64_t length);
// Whether the wall shows the rising effect (Add and Mult), whatever the change of length.
bool DoorNumRaises(EnumDoorNumType t);

}  // namespace Wyrmpath
