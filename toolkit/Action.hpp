#pragma once
#include <functional>
#include <utility>

namespace TarnTools {

// A callable with an identity (target object + method), so that a listener can be removed by
// naming the same target and method again.
template <class Arg>
class Action {
public:
    Action() = default;
    // Bound member: Action<int>::Bind<&Panel::OnGold>(this).
    template <auto Method, class C>
    static Action Bind(C* obj) {
        Action a;
        a.target_ = obj;
        a.id_ = reinterpret_cast<const void*>(&Thunk<Method, C>);
        a.fn_ = [obj](Arg v) { (obj->*Method)(std::forward<Arg>(v)); };
        return a;
    }
    // Free function.
    static Action From(void (*f)(Arg)) {
        Action a;
        a.target_ = nullptr;
        a.id_ = reinterpret_cast<const void*>(f);
        a.fn_ = f;
        return a;
    }
    // Any callable, with an explicit identity for removal.
    Action(std::function<void(Arg)> fn, const void* target, const void* id)
        : fn_(std::move(fn)), target_(target), id_(id) {}

    void operator()(Arg v) const {
        if (fn_) fn_(std::forward<Arg>(v));
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool operator==(const Action& o) const { return target_ == o.target_ && id_ == o.id_; }
    const void* target() const { return target_; }

private:
    template <auto Method, class C>
    static void Thunk() {}
    std::function<void(Arg)> fn_;
    const void* target_ = nullptr;
    const void* id_ = nullptr;
};

}  // namespace TarnTools
