#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace Wyrmpath {

enum class EnumGameState : int32_t {
    InitGame = 0,
    InitLevel = 1,
    LoadedLevel = 2,
    Playing = 3,
    MoveToFinishPoint = 4,
    EndShow = 5,
    EndShow_Tower = 6,
    Fail = 7,
    Win = 8,
};

const char* ToString(EnumGameState s);
std::optional<EnumGameState> ParseGameState(std::string_view name);

}  // namespace Wyrmpath
