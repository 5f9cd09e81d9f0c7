#pragma once
#include <string>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// On the root of every ground piece; names its template.
class LevelGround : public Engine::Component {
public:
    std::string GroundName;  // 地面预制体名称
};

}  // namespace Wyrmpath
