#include "game/items/EnumDoorNumType.hpp"

namespace Wyrmpath {

namespace {
struct DoorOp {
    EnumDoorNumType type;
    const char* name;
    const char* sign;
};
constexpr DoorOp kDoorOps[] = {{EnumDoorNumType::Add, "Add", "+"},
                               {EnumDoorNumType::Sub, "Sub", "-"},
                               {EnumDoorNumType::Mult, "Mult", "\xC3\x97"},
                               {EnumDoorNumType::Div, "Div", "\xC3\xB7"}};

const DoorOp* Find(EnumDoorNumType t) {
    for (const DoorOp& op : kDoorOps)
        if (op.type == t) return &op;
    return nullptr;
}
}  // namespace

const char* DoorSign(EnumDoorNumType t) {
    const DoorOp* op = Find(t);
    return op ? op->sign : nullptr;
}

const char* DoorNumTypeName(EnumDoorNumType t) {
    const DoorOp* op = Find(t);
    return op ? op->name : nullptr;
}

std::optional<EnumDoorNumType> ParseDoorNumType(std::string_view n) {
    for (const DoorOp& op : kDoorOps)
        if (n == op.name) return op.type;
    return std::nullopt;
}

int64_t DoorNumResult(EnumDoorNumType t, int32_t num, int64_t length) {
    switch (t) {
        case EnumDoorNumType::Add: return length + num;
        case EnumDoorNumType::Sub: return length - num;
        case EnumDoorNumType::Mult: return length * num;
        case EnumDoorNumType::Div: return num == 0 ? 0 : length / num;
    }
    return length;
}

bool DoorNumRaises(EnumDoorNumType t) { return t == EnumDoorNumType::Add || t == EnumDoorNumType::Mult; }

}  // namespace Wyrmpath
