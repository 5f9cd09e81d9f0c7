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
        // Nodes and curves fire several times per frame each: snapshot the ids on the stack
        // (ids are never reused, so an id still present is the very listener of the snapshot).
        constexpr size_t kInline = 8;
        const size_t n = handlers_.size();
        int inlineIds[kInline];
        std::vector<int> heapIds;
        int* ids = inlineIds;
        if (n > kInline) {
            heapIds.resize(n);
            ids = heapIds.data();
        }
        for (size_t i = 0; i < n; ++i) ids[i] = handlers_[i].id;
        auto alive = alive_;
        for (size_t i = 0; i < n; ++i) {
            if (!*alive) return;
            std::shared_ptr<Handler> fn;
            for (auto& h : handlers_)
                if (h.id == ids[i]) {
                    fn = h.fn;  // held while it runs: it may remove itself
                    break;
                }
            if (fn) (*fn)(args...);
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
