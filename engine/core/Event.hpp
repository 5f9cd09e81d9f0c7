#pragma once
#include <algorithm>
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
            state_->Clear();
            CopyKept(other);
        }
        return *this;
    }
    ~Event() { state_->alive = false; }

    // The listener stays while the returned subscription lives.
    Subscription Add(Handler handler) {
        int id = state_->Push(std::move(handler), false);
        return Subscription(state_, id);
    }
    // The listener stays until RemoveAllListeners or the end of the event (UI controls' handlers,
    // completion callbacks: their owner replaces them all at once).
    void AddListener(Handler handler) { state_->Push(std::move(handler), true); }
    void RemoveAllListeners() { state_->Clear(); }
    bool HasListeners() const { return !state_->listeners.empty(); }
    size_t ListenerCount() const { return state_->listeners.size(); }

    void Invoke(Args... args) const {
        const auto& listeners = state_->listeners;
        if (listeners.empty()) return;
        // The list is copied first; a listener removed meanwhile is flagged, so one pass over the
        // copy calls exactly those still present. Spline nodes and curves fire several times per
        // frame each: a short list is copied on the stack.
        ListenerCopy copy(listeners);
        std::shared_ptr<State> state = state_;  // outlives the event if a listener destroys it
        for (size_t i = 0; i < copy.size; ++i) {
            if (!state->alive) return;
            const Listener& l = *copy.items[i];  // held by the copy while it runs: it may remove itself
            if (!l.removed && l.fn) l.fn(args...);
        }
    }

private:
    struct Listener {
        Handler fn;
        int id;
        bool kept;  // added with AddListener
        bool removed = false;
    };
    struct State final : detail::EventListeners {
        std::vector<std::shared_ptr<Listener>> listeners;
        int lastId = 0;
        bool alive = true;
        int Push(Handler fn, bool kept) {
            listeners.push_back(std::make_shared<Listener>(Listener{std::move(fn), ++lastId, kept}));
            return lastId;
        }
        void Remove(int id) override {
            // Ids only grow and the list keeps its order: the listener is found by halving.
            auto it = std::lower_bound(listeners.begin(), listeners.end(), id,
                                       [](const std::shared_ptr<Listener>& l, int v) { return l->id < v; });
            if (it == listeners.end() || (*it)->id != id) return;
            (*it)->removed = true;
            listeners.erase(it);
        }
        void Clear() {
            for (auto& l : listeners) l->removed = true;
            listeners.clear();
        }
    };
    // Up to kInline listeners in place, constructed only as many as there are.
    struct ListenerCopy {
        static constexpr size_t kInline = 8;
        using Item = std::shared_ptr<Listener>;
        explicit ListenerCopy(const std::vector<Item>& from) : size(from.size()) {
            if (size > kInline) {
                heap.assign(from.begin(), from.end());
                items = heap.data();
            } else {
                items = reinterpret_cast<Item*>(inlineItems);
                std::uninitialized_copy(from.begin(), from.end(), items);
            }
        }
        ~ListenerCopy() {
            if (size <= kInline) std::destroy_n(items, size);
        }
        ListenerCopy(const ListenerCopy&) = delete;
        ListenerCopy& operator=(const ListenerCopy&) = delete;
        size_t size;
        Item* items;
        alignas(Item) unsigned char inlineItems[kInline * sizeof(Item)];
        std::vector<Item> heap;
    };
    void CopyKept(const Event& other) {
        for (auto& l : other.state_->listeners)
            if (l->kept) state_->Push(l->fn, true);
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace Engine
