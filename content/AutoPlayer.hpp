#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

// Plays a level like a sensible player: starts the run, takes the wall of each group that
// leaves the snake longest (skipping a lone wall that would shorten it), steers clear of the
// marked danger zones of hazards, and leaves the finish to the scripted motions. It steers
// only through the snake's joystick value.
class AutoPlayer : public Engine::Component {
public:
    // How far ahead walls and hazards are considered.
    float WallLookAhead = 22.f;
    float HazardLookAhead = 5.f;
    void Update() override;

    // The length a wall operation leaves a snake of length `length` with.
    static long long LengthAfter(int op, int num, long long length);

    float targetX() const { return targetX_; }

private:
    float targetX_ = 0.f;
};

}  // namespace Wyrmpath::Content
