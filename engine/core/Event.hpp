#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

namespace detail {
// The part of an event a subscription reaches: shared with the event, so a subscription that
// outlives its event finds it gone instead of touching freed memory.
class EventListeners {
public:
    virtual ~EventListeners() = default;
    virtual void Remove(int id) = 0;
};
}  // namespace detail

// A listener held for as long as this handle lives: destroying, resetting or assigning over it
// removes the listener. Move-only; it may outlive its event.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventListeners> event, int id) : event_(std::move(event)), id_(id) {}
    Subscription(Subscription&& other) noexcept : event_(std::move(other.event_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            event_ = std::move(other.event_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto e = event_.lock()) e->Remove(id_);
        event_.reset();
        id_ = 0;
    }
    // Whether this handle still holds a listener of a live event.
    bool active() const { return id_ != 0 && !event_.expired(); }

private:
    std::weak_ptr<detail::EventListeners> event_;
    int id_ = 0;
};

// A multicast callback. Invoke calls the listeners present when it starts, in the order they
// were added, so a listener may add or remove listeners (itself included) while it runs: one
// added meanwhile is first called by the next Invoke, one removed meanwhile is not called, and
// nothing is touched after a listener has destroyed the event itself.
//
//   Subscription sub = spline.NodeListChanged.Add([this](const NodeListChangedArgs&) { ... });
//   button.onClick.AddListener([] { ... });  // kept until RemoveAllListeners or the event's end
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy holds the listeners added with AddListener (options handed on to clones); the
    // subscribed ones stay with the original, whose subscriptions remove them.
    Event(const Event& other) { CopyKept(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            state_->entries.clear();
            CopyKept(other);
        }
        return *this;
    }
    ~Event() { state_->alive = false; }

    // The listener stays while the returned subscription lives.
    Subscription Add(Handler handler) {
        int id = state_->Push(std::make_shared<Handler>(std::move(handler)), false);
        return Subscription(state_, id);
    }
    // The listener stays until RemoveAllListeners or the end of the event (UI controls' handlers,
    // completion callbacks: their owner replaces them all at once).
    void AddListener(Handler handler) { state_->Push(std::make_shared<Handler>(std::move(handler)), true); }
    void RemoveAllListeners() { state_->entries.clear(); }
    bool HasListeners() const { return !state_->entries.empty(); }
    size_t ListenerCount() const { return state_->entries.size(); }

    void Invoke(Args... args) const {
        const auto& entries = state_->entries;
        if (entries.empty()) return;
        // Spline nodes and curves fire several times per frame each: snapshot the ids on the
        // stack (ids are never reused, so an id still present is the very listener of the snapshot).
        constexpr size_t kInline = 8;
        const size_t n = entries.size();
        int inlineIds[kInline];
        std::vector<int> heapIds;
        int* ids = inlineIds;
        if (n > kInline) {
            heapIds.resize(n);
            ids = heapIds.data();
        }
        for (size_t i = 0; i < n; ++i) ids[i] = entries[i].id;
        std::shared_ptr<State> state = state_;  // outlives the event if a listener destroys it
        for (size_t i = 0; i < n; ++i) {
            if (!state->alive) return;
            std::shared_ptr<Handler> fn;
            for (auto& e : state->entries)
                if (e.id == ids[i]) {
                    fn = e.fn;  // held while it runs: it may remove itself
                    break;
                }
            if (fn && *fn) (*fn)(args...);
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> fn;
        bool kept;  // added with AddListener
    };
    struct State final : detail::EventListeners {
        std::vector<Entry> entries;
        int lastId = 0;
        bool alive = true;
        int Push(std::shared_ptr<Handler> fn, bool kept) {
            entries.push_back({++lastId, std::move(fn), kept});
            return lastId;
        }
        void Remove(int id) override {
            std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
        }
    };
    void CopyKept(const Event& other) {
        for (auto& e : other.state_->entries)
            if (e.kept) state_->Push(e.fn, true);
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace Engine
