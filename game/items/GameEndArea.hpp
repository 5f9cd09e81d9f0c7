#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath {

class FinishArea;

// The arrival trigger at the end of the track. It answers only while the level is played: the
// finish area waits at the world origin until the first level places it, and the snake drives
// in to the origin while the level loads, so an arrival then is none.
class GameEndArea : public Engine::Component {
public:
    Engine::Ref<::Wyrmpath::FinishArea> FinishArea;
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Wyrmpath
