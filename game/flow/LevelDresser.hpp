#pragma once
#include "engine/core/Core.hpp"
#include "game/flow/ConfigRecords.hpp"

namespace Wyrmpath {

// A component the level root's template carries to give the level its look. Content supplies it;
// the game only knows this face.
class LevelDresser : public Engine::Component {
public:
    // Called once per build on the level's root, after the previous level is gone and before the
    // first ground piece is laid.
    virtual void Dress(const LevelCfgData& level) = 0;
};

}  // namespace Wyrmpath
