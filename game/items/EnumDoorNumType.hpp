#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace Wyrmpath {

// The operation of a number wall.
enum class EnumDoorNumType : int32_t { Add = 0, Sub = 1, Mult = 2, Div = 3 };

// "+", "-", "×", "÷".
const char* DoorSign(EnumDoorNumType t);
std::optional<EnumDoorNumType> ParseDoorNumType(std::string_view name);

}  // namespace Wyrmpath
