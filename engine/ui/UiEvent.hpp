#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

// A multicast callback of UI controls (a button's onClick, a toggle's onValueChanged).
// Invoke calls a copy of the listener list, so a listener may add or remove listeners (itself
// included) while it runs; such changes apply from the next Invoke.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns a key for RemoveListener.
    int AddListener(Listener listener) {
        int key = ++lastKey_;
        listeners_.push_back({key, std::move(listener)});
        return key;
    }
    void RemoveListener(int key) {
        std::erase_if(listeners_, [key](const Entry& e) { return e.key == key; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& e : copy)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        int key;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int lastKey_ = 0;
};

}  // namespace Engine
