#pragma once
#include "engine/core/Component.hpp"

namespace Wyrmpath {

// Marks an object in scene data; has no behaviour.
class SoundButtonTool : public Engine::Component {};

}  // namespace Wyrmpath
