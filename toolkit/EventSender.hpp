#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>
#include "engine/core/Event.hpp"
#include "toolkit/Action.hpp"

namespace TarnTools {

// A map from an event key to one multicast handler taking one TValue, each key's handler an
// Engine::Event. A handler added with AddListener stays until RemoveListener names it again
// (same target and method) or Clear; one added with Subscribe stays while its subscription lives.
// Sending calls the handlers present when it starts; one removed meanwhile is not called, since
// its listener may be gone.
template <class TKey, class TValue>
class EventSender {
public:
    using Handler = Action<TValue>;

    // Appends the handler to the key's handler; a handler added twice is called twice.
    void AddListener(const TKey& eventType, Handler eventHandler) {
        Entry& e = entries_[eventType];
        Engine::Subscription sub = e.event.Add([h = eventHandler](TValue v) { h(std::forward<TValue>(v)); });
        e.named.push_back({std::move(eventHandler), std::move(sub)});
    }
    // The handler stays while the returned subscription lives (and until Clear).
    [[nodiscard]] Engine::Subscription Subscribe(const TKey& eventType, std::function<void(TValue)> eventHandler) {
        return entries_[eventType].event.Add(std::move(eventHandler));
    }
    // Removes every occurrence of the handler; the key goes when no handler is left.
    void RemoveListener(const TKey& eventType, const Handler& eventHandler) {
        auto it = entries_.find(eventType);
        if (it == entries_.end()) return;
        // Each subscription removes its listener as it goes.
        std::erase_if(it->second.named, [&](const Named& n) { return n.handler == eventHandler; });
        if (!it->second.event.HasListeners()) entries_.erase(it);
    }
    bool HasListener(const TKey& eventType) const {
        auto it = entries_.find(eventType);
        return it != entries_.end() && it->second.event.HasListeners();
    }
    // Calls the key's handlers at once on the caller's thread; nothing when the key has none.
    // A handler may add or remove handlers (itself included) meanwhile.
    void SendMessage(const TKey& eventType, TValue eventArg) {
        auto it = entries_.find(eventType);
        if (it == entries_.end()) return;
        it->second.event.Invoke(std::forward<TValue>(eventArg));
    }
    void Clear() { entries_.clear(); }

private:
    struct Named {
        Handler handler;  // the identity RemoveListener looks for
        Engine::Subscription sub;
    };
    struct Entry {
        Engine::Event<TValue> event;
        std::vector<Named> named;  // the listeners added with AddListener
    };
    std::map<TKey, Entry> entries_;
};

// Declared for toolkit users; it has no members.
enum class TarnEventEnum {};

}  // namespace TarnTools
