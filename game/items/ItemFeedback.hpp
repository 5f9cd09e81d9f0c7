#pragma once
// Feedback requests shared by the level items and the snake's scripted motions.
namespace Wyrmpath {

// A vibration request of `timeMs` milliseconds, through the ad facade.
void RequestVibration(int timeMs = 100);

}  // namespace Wyrmpath
