#pragma once
// The stored-time format of the sign-in and the roulette: seconds between the local date and
// time and the epoch's local equivalent, kept in the settings store as a 32-bit float. At
// present-day values a float holds whole seconds only in steps of 128 s, so a stored time may
// lie up to 64 s from the true one; only its local calendar date is ever read.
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
void Store(const std::string& key, double time);

}  // namespace DayStamp
