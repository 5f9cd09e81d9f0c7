#include "game/items/ItemFeedback.hpp"
#include "engine/core/Log.hpp"

namespace Wyrmpath {

void RequestVibration(int) { Engine::Log::Message("调用震动"); }

}  // namespace Wyrmpath
