#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath::Content {

inline constexpr const char* kSnakePath = "Wyrmpath/Prefab/Snake";
// A body of 12 beads, 0.45 apart, runs about 5.5 units behind the head: long enough to read as
// a snake on a phone, short enough that the first walls visibly change it.
inline constexpr int kSegmentCount = 12;
inline constexpr float kSegmentSpacing = 0.45f;

// Keeps its object's world rotation upright while its parent turns (every LateUpdate, so the
// camera rig, which runs after LateUpdate, sees it upright). The camera's target hangs under one
// on the head: climbing a tower pitches and turns the head, and a target turned with it swung
// the view off the snake.
class UprightAnchor : public Engine::Component {
public:
    void LateUpdate() override;
};

// The snake: a root holding the head ("Head", with the controller) and the body ("SnakeBody",
// with the spline and the segment parent "Nodes").
void RegisterSnakeContent(Engine::Runtime& rt);

}  // namespace Wyrmpath::Content
