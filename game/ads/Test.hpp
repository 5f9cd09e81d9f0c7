#pragma once
#include <string>
#include "engine/core/Core.hpp"

// The plan simulator: a debug canvas's buttons call Show with their own text to open every
// reward activity with award callbacks that only log, so nothing reaches the player record.
class Test : public Engine::Component {
public:
    void Show(const std::string& _state);
};
