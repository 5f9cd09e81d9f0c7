/*
 * Gives components access to their object, scene and runtime, and ties coroutines, delayed calls
 * and messages to the component that owns them. Coroutines and invokes are handed to the runtime's
 * scheduler with this component as owner, so they can be stopped or queried per component. Message
 * handlers stay in the component's own table.
 */
#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
Runtime& Component::runtime() const { return gameObject_->scene()->runtime(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Scene* scene = gameObject_->scene();
    // While the scene holds its hooks, only the flag changes here.
    if (!scene->hooksHeld() && !destroyed_) scene->RefreshComponent(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

Coroutine Component::StartCoroutine(IEnumerator routine) {
    if (destroyed_) return Coroutine();
    return runtime().scheduler().Start(this, std::move(routine));
}

void Component::StopCoroutine(const Coroutine& routine) {
    auto s = routine.state().lock();
    // A component can stop only its own coroutines; a handle whose state is gone is ignored.
    if (s && s->owner == this) runtime().scheduler().Stop(s);
}

void Component::StopAllCoroutines() {
    if (coroutines_.empty()) return;
    // Takes the list out first, so changes to coroutines_ during Stop cannot disturb the loop.
    auto list = std::move(coroutines_);
    coroutines_.clear();
    auto& sched = runtime().scheduler();
    for (auto& s : list) sched.Stop(s);
}

size_t Component::RunningCoroutineCount() const {
    size_t n = 0;
    for (auto& s : coroutines_)
        if (!s->done) ++n;
    return n;
}

void Component::Invoke(std::function<void()> fn, float delay, std::string key) {
    runtime().scheduler().AddInvoke(this, std::move(fn), delay, -1.0, std::move(key));
}

void Component::InvokeRepeating(std::function<void()> fn, float first, float period, std::string key) {
    // Clamping keeps a negative period from looking like the -1 that Invoke passes.
    runtime().scheduler().AddInvoke(this, std::move(fn), first, std::max(0.f, period), std::move(key));
}

// A null key stands for all of this component's invokes.
void Component::CancelInvoke() { runtime().scheduler().CancelInvokes(this, nullptr); }
void Component::CancelInvoke(const std::string& key) { runtime().scheduler().CancelInvokes(this, &key); }
bool Component::IsInvoking() const { return runtime().scheduler().HasInvokes(this, nullptr); }
bool Component::IsInvoking(const std::string& key) const { return runtime().scheduler().HasInvokes(this, &key); }

void Component::RegisterMessage(const std::string& message, MessageHandler handler) {
    messages_[message] = std::move(handler);
}

bool Component::HandleMessage(const std::string& message, const std::string& arg) {
    auto it = messages_.find(message);
    if (it == messages_.end()) return false;
    auto handler = it->second;  // the handler may re-register
    handler(arg);
    return true;
}

}  // namespace Engine
