#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   IEnumerator IEShow() {
//       co_await WaitForSeconds(1.f);   // game time; stands still at time scale 0
//       co_await WaitForEndOfFrame();
//       co_await IEInner();             // nested: resumes when IEInner ends
//   }
//   StartCoroutine(IEShow());
//
// A sequence runs synchronously up to its first wait when started. It stops, and its frame
// is destroyed, when its owner's object is deactivated or destroyed, or by StopCoroutine /
// StopAllCoroutines (not when the component is merely disabled).
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class Component;
class CoroutineScheduler;
struct CoroutineState;

struct WaitForNextFrame {};
struct WaitForEndOfFrame {};
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
// Checked once per frame in the sequence phase (after Update), first on the frame after the wait begins.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

class Coroutine;

class IEnumerator {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    IEnumerator() = default;
    explicit IEnumerator(Handle h) : h_(h) {}
    IEnumerator(IEnumerator&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    IEnumerator& operator=(IEnumerator&& o) noexcept;
    IEnumerator(const IEnumerator&) = delete;
    ~IEnumerator();
    bool valid() const { return static_cast<bool>(h_); }
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    struct promise_type {
        CoroutineState* state = nullptr;
        std::exception_ptr error;
        IEnumerator get_return_object() { return IEnumerator(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct SimpleAwaiter {
            CoroutineState* state;
            int kind;
            double value;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const;
            void await_resume() const noexcept {}
        };
        struct UntilAwaiter {
            CoroutineState* state;
            std::function<bool()> predicate;
            bool await_ready() const { return false; }
            void await_suspend(Handle);
            void await_resume() const noexcept {}
        };
        struct NestedAwaiter {
            CoroutineState* state;
            Handle inner;  // taken over by the scheduler in await_suspend
            bool await_ready() const noexcept { return !inner; }
            bool await_suspend(Handle);
            void await_resume() const noexcept {}
        };
        struct JoinAwaiter {
            CoroutineState* state;
            std::weak_ptr<CoroutineState> target;
            bool await_ready() const noexcept;
            void await_suspend(Handle);
            void await_resume() const noexcept {}
        };
        SimpleAwaiter await_transform(WaitForNextFrame);
        SimpleAwaiter await_transform(WaitForEndOfFrame);
        SimpleAwaiter await_transform(WaitForSeconds w);
        SimpleAwaiter await_transform(WaitForSecondsRealtime w);
        UntilAwaiter await_transform(WaitUntil w);
        NestedAwaiter await_transform(IEnumerator&& inner);
        JoinAwaiter await_transform(const Coroutine& c);
    };

private:
    Handle h_;
};

// Handle of a started sequence; awaiting it waits until it ends (or is stopped).
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<CoroutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    const std::weak_ptr<CoroutineState>& state() const { return state_; }

private:
    std::weak_ptr<CoroutineState> state_;
};

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until, Nested, Join };

struct CoroutineState {
    IEnumerator::Handle handle;
    Component* owner = nullptr;
    CoroutineScheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    std::function<bool()> until;
    std::shared_ptr<CoroutineState> child;  // the nested sequence this one waits for
    std::weak_ptr<CoroutineState> self;
    std::weak_ptr<CoroutineState> parent;                // the sequence waiting for this one as nested
    std::vector<std::weak_ptr<CoroutineState>> joiners;  // sequences awaiting this one's handle
    uint64_t serial = 0;                                 // bumped on every resume; stale scheduler entries are skipped
    bool running = false;
    bool done = false;
    ~CoroutineState();
};

}  // namespace Engine
