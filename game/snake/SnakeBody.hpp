#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// Tags one piece of the body mesh with the spline curve it covers: piece i lies between
// segments i and i + 1.
class SnakeBody : public Engine::Component {
public:
    int Id = 0;
};

}  // namespace Wyrmpath
