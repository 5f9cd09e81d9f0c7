#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// Placed beside a button: every click plays the button sound.
class UIButton : public Engine::Component {
public:
    void Awake() override;
};

}  // namespace Wyrmpath
