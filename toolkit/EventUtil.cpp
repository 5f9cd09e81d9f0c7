#include "toolkit/EventUtil.hpp"

namespace TarnTools {
EventSender<EventUtil::Key, const std::any&>& EventUtil::Sender() {
    static EventSender<Key, const std::any&> sender;
    return sender;
}
}  // namespace TarnTools
