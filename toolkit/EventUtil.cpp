#include "toolkit/EventUtil.hpp"
#include "engine/core/RuntimeLocal.hpp"

namespace TarnTools {
namespace {
// Each runtime has a bus of its own: a game's listeners never hear another runtime's game.
Engine::RuntimeLocal<EventSender<EventUtil::Key, const std::any&>> sender;
}  // namespace

EventSender<EventUtil::Key, const std::any&>& EventUtil::Sender() { return *sender; }
}  // namespace TarnTools
