#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// A marker that item templates may carry; it has no behaviour.
class HideItemCtrl : public Engine::Component {};

}  // namespace Wyrmpath
