#pragma once
// The stored-time format of the sign-in and the roulette: seconds between the local date and
// time and the epoch's local equivalent, kept in the settings store as a 32-bit float. At
// present-day values a float holds whole seconds only in steps of 128 s, so a time written as
// it is may round past midnight into the next day. Only the local calendar date is ever read,
// so a time is written as the local noon of its day: the rounding cannot leave that day.
#include <string>
#include "engine/core/Clock.hpp"
#include "game/rewards/PopupTools.hpp"

namespace DayStamp {

// Now, in seconds with the fraction kept (the value written as a float).
double Now();
// The local date and time of a stored value: truncated to whole seconds, then added to the
// epoch's local equivalent (as 100-ns ticks).
Engine::LocalDateTime ToDateTime(float stored);
// Whether the stored value under key falls on today's local date; a missing key reads as 0.
bool IsToday(const std::string& key);
// Writes the local noon of time's day; older values, written as they were, read the same way.
void Store(const std::string& key, double time);
// The local noon of the day of time, in the same measure.
double NoonOfDay(double time);

}  // namespace DayStamp
