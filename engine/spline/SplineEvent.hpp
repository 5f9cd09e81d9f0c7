#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// A multicast callback. Invoke calls a copy of the listener list, so a listener may add or remove
// listeners (itself included) while it runs; a listener removed meanwhile is not called, and
// nothing is touched after the event itself has been destroyed by a listener.
template <class... Args>
class SplineEvent {
public:
    using Handler = std::function<void(Args...)>;
    SplineEvent() = default;
    SplineEvent(const SplineEvent&) = delete;
    SplineEvent& operator=(const SplineEvent&) = delete;
    ~SplineEvent() { *alive_ = false; }

    int Add(Handler h) {
        int id = ++lastId_;
        handlers_.push_back({id, std::make_shared<Handler>(std::move(h))});
        return id;
    }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    bool HasListeners() const { return !handlers_.empty(); }
    size_t ListenerCount() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

    void Invoke(Args... args) {
        if (handlers_.empty()) return;
        auto alive = alive_;
        auto copy = handlers_;
        for (auto& e : copy) {
            if (!*alive) return;
            bool present = false;
            for (auto& h : handlers_)
                if (h.id == e.id) present = true;
            if (present) (*e.fn)(args...);
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> fn;
    };
    std::vector<Entry> handlers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int lastId_ = 0;
};

}  // namespace Engine
