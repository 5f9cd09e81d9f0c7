#include "game/flow/EnumGameState.hpp"

namespace Wyrmpath {

static constexpr const char* kNames[] = {"InitGame", "InitLevel",     "LoadedLevel", "Playing", "MoveToFinishPoint",
                                         "EndShow",  "EndShow_Tower", "Fail",        "Win"};

const char* ToString(EnumGameState s) {
    int i = static_cast<int>(s);
    return i >= 0 && i < 9 ? kNames[i] : "Unknown";
}

std::optional<EnumGameState> ParseGameState(std::string_view name) {
    for (int i = 0; i < 9; ++i)
        if (name == kNames[i]) return static_cast<EnumGameState>(i);
    return std::nullopt;
}

}  // namespace Wyrmpath
