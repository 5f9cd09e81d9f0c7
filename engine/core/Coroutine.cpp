#include "engine/core/Coroutine.hpp"
#include "engine/core/CoroutineScheduler.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include <utility>

namespace Engine {

IEnumerator& IEnumerator::operator=(IEnumerator&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

IEnumerator::~IEnumerator() {
    if (h_) h_.destroy();
}

CoroutineState::~CoroutineState() {
    if (handle) handle.destroy();
}

bool Coroutine::IsRunning() const {
    auto s = state_.lock();
    return s && !s->done;
}

using P = IEnumerator::promise_type;

void P::SimpleAwaiter::await_suspend(Handle) const {
    state->scheduler->Schedule(state, static_cast<WaitKind>(kind), value);
}
void P::UntilAwaiter::await_suspend(Handle) { state->scheduler->ScheduleUntil(state, std::move(predicate)); }

bool P::NestedAwaiter::await_suspend(Handle) {
    // The parent is owned by a shared_ptr in its owner's list; find it to link the child.
    std::shared_ptr<CoroutineState> self = state->self.lock();
    Coroutine child = state->scheduler->Start(state->owner, IEnumerator(std::exchange(inner, nullptr)), self);
    auto cs = child.state().lock();
    if (!cs || cs->done) return false;  // ended synchronously: go on at once
    state->wait = WaitKind::Nested;
    state->child = cs;
    return true;
}

bool P::JoinAwaiter::await_ready() const noexcept {
    auto t = target.lock();
    return !t || t->done;
}

void P::JoinAwaiter::await_suspend(Handle) {
    auto t = target.lock();
    state->wait = WaitKind::Join;
    std::shared_ptr<CoroutineState> self = state->self.lock();
    t->joiners.push_back(self);
}

P::SimpleAwaiter P::await_transform(WaitForNextFrame) { return {state, int(WaitKind::NextFrame), 0}; }
P::SimpleAwaiter P::await_transform(WaitForEndOfFrame) { return {state, int(WaitKind::EndOfFrame), 0}; }
P::SimpleAwaiter P::await_transform(WaitForSeconds w) { return {state, int(WaitKind::Seconds), w.seconds}; }
P::SimpleAwaiter P::await_transform(WaitForSecondsRealtime w) { return {state, int(WaitKind::RealSeconds), w.seconds}; }
P::UntilAwaiter P::await_transform(WaitUntil w) { return {state, std::move(w.predicate)}; }
P::NestedAwaiter P::await_transform(IEnumerator&& inner) { return {state, inner.Release()}; }
P::JoinAwaiter P::await_transform(const Coroutine& c) { return {state, c.state()}; }

// ---- scheduler ----

CoroutineScheduler::~CoroutineScheduler() = default;

Coroutine CoroutineScheduler::Start(Component* owner, IEnumerator routine, const std::shared_ptr<CoroutineState>& parent) {
    if (!routine.valid() || !owner) return Coroutine();
    if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy() || owner->gameObject()->destroying_) {
        Log::Error("Coroutine couldn't be started because the game object '" +
                   (owner->gameObject() ? owner->gameObject()->name() : std::string("?")) + "' is inactive");
        return Coroutine();
    }
    auto s = std::make_shared<CoroutineState>();
    s->handle = routine.Release();
    s->owner = owner;
    s->scheduler = this;
    s->parent = parent;
    s->self = s;
    s->handle.promise().state = s.get();
    auto& list = owner->coroutines_;
    // Drop finished entries so a long-lived owner does not grow its list.
    std::erase_if(list, [](const std::shared_ptr<CoroutineState>& e) { return e->done; });
    list.push_back(s);
    Resume(s);
    return Coroutine(s);
}

void CoroutineScheduler::DestroyFrame(CoroutineState& s) {
    if (s.handle) {
        auto h = s.handle;
        s.handle = nullptr;
        h.destroy();
    }
}

void CoroutineScheduler::Resume(const std::shared_ptr<CoroutineState>& s) {
    if (s->done || !s->handle) return;
    s->serial++;
    s->wait = WaitKind::None;
    s->until = nullptr;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->done) {  // stopped while it ran
        DestroyFrame(*s);
        return;
    }
    if (s->handle.done()) Finish(s);
}

void CoroutineScheduler::Finish(const std::shared_ptr<CoroutineState>& s) {
    auto err = s->handle.promise().error;
    s->done = true;
    DestroyFrame(*s);
    if (err) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in timed sequence: ") + e.what());
        } catch (...) {
            Log::Error("Exception in timed sequence");
        }
    }
    if (auto p = s->parent.lock(); p && !p->done && p->wait == WaitKind::Nested && p->child == s) {
        p->child = nullptr;
        Resume(p);
    }
    auto joiners = std::move(s->joiners);
    for (auto& w : joiners)
        if (auto j = w.lock(); j && !j->done && j->wait == WaitKind::Join) Resume(j);
}

void CoroutineScheduler::Stop(const std::shared_ptr<CoroutineState>& s) {
    if (!s || s->done) return;
    s->done = true;
    if (s->child) {
        auto c = std::move(s->child);
        Stop(c);
    }
    if (!s->running) DestroyFrame(*s);
    // Whoever waited for this one goes on next frame, as if it had ended.
    auto wake = [this](const std::shared_ptr<CoroutineState>& w) {
        if (w && !w->done) {
            w->wait = WaitKind::NextFrame;
            w->child = nullptr;
            frameWaits_.push_back({w, w->serial});
        }
    };
    if (auto p = s->parent.lock(); p && p->wait == WaitKind::Nested && p->child == s) wake(p);
    for (auto& w : s->joiners) wake(w.lock());
    s->joiners.clear();
}

void CoroutineScheduler::Schedule(CoroutineState* s, WaitKind kind, double value) {
    std::shared_ptr<CoroutineState> self = s->self.lock();
    if (!self) return;
    s->wait = kind;
    if (kind == WaitKind::Seconds) s->wakeAt = now_ + value;
    if (kind == WaitKind::RealSeconds) s->wakeAt = realNow_ + value;
    if (kind == WaitKind::EndOfFrame)
        endOfFrame_.push_back({self, s->serial});
    else
        frameWaits_.push_back({self, s->serial});
}

void CoroutineScheduler::ScheduleUntil(CoroutineState* s, std::function<bool()> predicate) {
    s->until = std::move(predicate);
    Schedule(s, WaitKind::Until, 0);
}

void CoroutineScheduler::RunFramePhase(double gameTime, double realTime) {
    SetNow(gameTime, realTime);
    constexpr double kSlack = 1e-7;  // absorbs the rounding of summed frame times
    // Delayed calls.
    if (!invokes_.empty()) {
        auto snapshot = invokes_;
        for (auto& e : snapshot) {
            if (e->cancelled || !e->owner) {
                e->cancelled = true;
                continue;
            }
            if (gameTime + kSlack < e->due) continue;
            if (e->period < 0)
                e->cancelled = true;
            else
                e->due += e->period > 0 ? e->period : 0;
            auto fn = e->fn;  // the call may cancel its own entry
            fn();
        }
        std::erase_if(invokes_, [](const std::shared_ptr<InvokeEntry>& e) { return e->cancelled || !e->owner; });
    }
    if (frameWaits_.empty()) return;
    std::vector<Entry> current;
    current.swap(frameWaits_);
    std::vector<Entry> keep;
    for (auto& e : current) {
        auto& s = e.state;
        if (s->done || s->serial != e.serial) continue;
        bool due = false;
        switch (s->wait) {
            case WaitKind::NextFrame: due = true; break;
            case WaitKind::Seconds: due = gameTime + kSlack >= s->wakeAt; break;
            case WaitKind::RealSeconds: due = realTime + kSlack >= s->wakeAt; break;
            case WaitKind::Until: due = !s->until || s->until(); break;
            default: due = false; break;
        }
        if (s->done || s->serial != e.serial) continue;  // a predicate may stop it
        if (due)
            Resume(s);
        else
            keep.push_back(e);
    }
    // Waits begun during this phase were appended to frameWaits_; the kept ones go first.
    keep.insert(keep.end(), frameWaits_.begin(), frameWaits_.end());
    frameWaits_.swap(keep);
}

void CoroutineScheduler::RunEndOfFramePhase() {
    if (endOfFrame_.empty()) return;
    std::vector<Entry> current;
    current.swap(endOfFrame_);
    for (auto& e : current)
        if (!e.state->done && e.state->serial == e.serial) Resume(e.state);
}

void CoroutineScheduler::AddInvoke(Component* owner, std::function<void()> fn, double delay, double period,
                                   std::string key) {
    auto e = std::make_shared<InvokeEntry>();
    e->owner = owner;
    e->fn = std::move(fn);
    e->key = std::move(key);
    e->due = now_ + std::max(0.0, delay);
    e->period = period;
    invokes_.push_back(std::move(e));
}

void CoroutineScheduler::CancelInvokes(const Component* owner, const std::string* key) {
    for (auto& e : invokes_)
        if (e->owner.get() == owner && (!key || e->key == *key)) e->cancelled = true;
}

bool CoroutineScheduler::HasInvokes(const Component* owner, const std::string* key) const {
    for (auto& e : invokes_)
        if (!e->cancelled && e->owner.get() == owner && (!key || e->key == *key)) return true;
    return false;
}

}  // namespace Engine
