#include "game/items/EnumDoorNumType.hpp"

namespace Wyrmpath {

const char* DoorSign(EnumDoorNumType t) {
    switch (t) {
        case EnumDoorNumType::Add: return "+";
        case EnumDoorNumType::Sub: return "-";
        case EnumDoorNumType::Mult: return "\xC3\x97";
        case EnumDoorNumType::Div: return "\xC3\xB7";
    }
    return "+";
}

std::optional<EnumDoorNumType> ParseDoorNumType(std::string_view n) {
    if (n == "Add") return EnumDoorNumType::Add;
    if (n == "Sub") return EnumDoorNumType::Sub;
    if (n == "Mult") return EnumDoorNumType::Mult;
    if (n == "Div") return EnumDoorNumType::Div;
    return std::nullopt;
}

}  // namespace Wyrmpath
