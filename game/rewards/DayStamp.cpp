#include "game/rewards/DayStamp.hpp"
#include <cmath>
#include "engine/io/SettingsStore.hpp"
#include "engine/ui/Graphic.hpp"
#include "toolkit/CommTools.hpp"

using namespace Engine;

namespace DayStamp {

double Now() {
    Runtime& rt = Runtime::Current();
    const int64_t nanos = rt.clock().NowUtcNanos();
    int64_t s = nanos / 1000000000;
    int64_t rem = nanos % 1000000000;
    if (rem < 0) {
        rem += 1000000000;
        --s;
    }
    const int64_t wall = s + rt.timeZone().OffsetAt(s);
    const int64_t epochLocal = rt.timeZone().OffsetAt(0);
    return static_cast<double>(wall - epochLocal) + static_cast<double>(rem) / 1e9;
}

LocalDateTime ToDateTime(float stored) {
    // Truncated toward zero; a value beyond the 64-bit range (not a time this game writes)
    // clamps inside the tick conversion.
    double whole = std::trunc(static_cast<double>(stored));
    if (!std::isfinite(whole)) whole = 0.0;
    whole = std::fmax(std::fmin(whole, 9.0e15), -9.0e15);
    return TarnTools::CommTools::ConvertLongToDateTime(static_cast<int64_t>(whole));
}

bool IsToday(const std::string& key) {
    return ToDateTime(PlayerPrefs::GetFloat(key, 0.f)).SameDate(TarnTools::CommTools::Now());
}

double NoonOfDay(double time) {
    constexpr double kDay = 86400.0;
    // The measure starts at the epoch's local equivalent; the wall clock at the epoch's offset.
    const double epochLocal = static_cast<double>(Runtime::Current().timeZone().OffsetAt(0));
    const double wall = std::floor(time) + epochLocal;
    return std::floor(wall / kDay) * kDay + kDay / 2.0 - epochLocal;
}

void Store(const std::string& key, double time) { PlayerPrefs::SetFloat(key, static_cast<float>(NoonOfDay(time))); }

}  // namespace DayStamp
