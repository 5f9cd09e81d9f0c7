#pragma once
// Feedback requests shared by the level items and the snake's scripted motions.
namespace Wyrmpath {

// A vibration request of `timeMs` milliseconds. Goes through the ad facade's vibration once
// the facade is part of the game; until then it writes the same log line the facade writes.
void RequestVibration(int timeMs = 100);

}  // namespace Wyrmpath
