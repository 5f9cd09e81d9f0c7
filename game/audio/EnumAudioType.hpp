#pragma once
#include <cstdint>

namespace Wyrmpath {

// The game's sounds; each names a clip field of AudioManager.
enum class EnumAudioType : int32_t {
    Button = 0,
    OnOff = 1,
    Dao = 2,
    Door = 3,
    Chui = 4,
    GetGem = 5,
    Win = 6,
    Fail = 7,
    Tower = 8,
};

}  // namespace Wyrmpath
