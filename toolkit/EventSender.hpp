#pragma once
#include <algorithm>
#include <map>
#include <vector>
#include "toolkit/Action.hpp"

namespace TarnTools {

// A map from an event key to one multicast handler taking one TValue.
template <class TKey, class TValue>
class EventSender {
public:
    using Handler = Action<TValue>;

    // Appends the handler to the key's handler; a handler added twice is called twice.
    void AddListener(const TKey& eventType, Handler eventHandler) { handlers_[eventType].push_back(std::move(eventHandler)); }
    // Removes every occurrence of the handler; the key goes when no handler is left.
    void RemoveListener(const TKey& eventType, const Handler& eventHandler) {
        auto it = handlers_.find(eventType);
        if (it == handlers_.end()) return;
        std::erase(it->second, eventHandler);
        if (it->second.empty()) handlers_.erase(it);
    }
    bool HasListener(const TKey& eventType) const { return handlers_.count(eventType) > 0; }
    // Calls the key's handlers at once on the caller's thread; nothing when the key has none.
    // The list is copied first, so a handler may add or remove handlers (itself included).
    void SendMessage(const TKey& eventType, TValue eventArg) {
        auto it = handlers_.find(eventType);
        if (it == handlers_.end()) return;
        auto copy = it->second;
        for (auto& h : copy) h(eventArg);
    }
    void Clear() { handlers_.clear(); }

private:
    std::map<TKey, std::vector<Handler>> handlers_;
};

// Declared for toolkit users; it has no members.
enum class TarnEventEnum {};

}  // namespace TarnTools
