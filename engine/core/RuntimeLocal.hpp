#pragma once
// A static slot whose value each runtime keeps for itself: a manager's instance, a record, a
// registry or a cache of a layer above the engine, declared once as a static and read through the
// current runtime, so two runtimes in one process never see each other's values.
//
//     static Engine::RuntimeLocal<Engine::Ref<LevelManager>> instance_;
//     instance_ = this;                        // this runtime's slot
//     LevelManager* lm = instance_->get();
//
// A runtime's value is made (default-constructed, or copied from the initial value) at its first
// use in that runtime, and ends with the runtime, after its objects: an OnDestroy may still read it.
#include <functional>
#include <memory>
#include <utility>
#include "engine/core/Runtime.hpp"

namespace Engine {

template <class T>
class RuntimeLocal {
public:
    RuntimeLocal() : slot_(detail::NextLocalSlot()), make_([] { return std::make_shared<T>(); }) {}
    explicit RuntimeLocal(T initial)
        : slot_(detail::NextLocalSlot()),
          make_([initial = std::move(initial)] { return std::make_shared<T>(initial); }) {}
    RuntimeLocal(const RuntimeLocal&) = delete;
    RuntimeLocal& operator=(const RuntimeLocal&) = delete;

    // The current runtime's value (there must be a current runtime).
    T& get() const { return in(Runtime::Current()); }
    T& in(Runtime& runtime) const {
        if (void* v = runtime.FindLocal(slot_)) return *static_cast<T*>(v);
        return *static_cast<T*>(runtime.AdoptLocal(slot_, make_()));
    }
    // Null when the runtime is null or has not used the slot yet; never makes the value.
    T* find(const Runtime* runtime) const { return runtime ? static_cast<T*>(runtime->FindLocal(slot_)) : nullptr; }

    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }
    operator T&() const { return get(); }
    template <class U>
    RuntimeLocal& operator=(U&& value) {
        get() = std::forward<U>(value);
        return *this;
    }

private:
    size_t slot_;
    std::function<std::shared_ptr<T>()> make_;
};

}  // namespace Engine
