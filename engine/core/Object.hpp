#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Engine {

// Shared liveness flag of one object; outlives it while any Ref points at it.
struct LifeToken {
    int refs = 1;
    bool alive = true;
};

class DeadReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Base of every engine object that a Ref can point at (game objects, components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    LifeToken* lifeToken() const { return token_; }
    // Unique for the run; never reused.
    uint64_t instanceId() const { return id_; }

private:
    LifeToken* token_;
    uint64_t id_;
};

namespace detail {
// Out of line: with the delete inlined into every Ref's destructor, GCC cannot see that another
// Ref still holds the token and warns of a use after free at the next release.
void FreeToken(LifeToken* t);
inline void Retain(LifeToken* t) {
    if (t) ++t->refs;
}
inline void Release(LifeToken* t) {
    if (t && --t->refs == 0) FreeToken(t);
}
}  // namespace detail

// Weak handle to an object that may die. Reads as null once its target is destroyed;
// dereferencing a dead or null handle throws DeadReferenceError.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), token_(p ? static_cast<const Object*>(p)->lifeToken() : nullptr) { detail::Retain(token_); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    Ref(const Ref& o) : ptr_(o.ptr_), token_(o.token_) { detail::Retain(token_); }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), token_(o.token_) {
        o.ptr_ = nullptr;
        o.token_ = nullptr;
    }
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            detail::Retain(o.token_);
            detail::Release(token_);
            ptr_ = o.ptr_;
            token_ = o.token_;
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            detail::Release(token_);
            ptr_ = o.ptr_;
            token_ = o.token_;
            o.ptr_ = nullptr;
            o.token_ = nullptr;
        }
        return *this;
    }
    ~Ref() { detail::Release(token_); }

    bool alive() const { return token_ && token_->alive; }
    T* get() const { return alive() ? ptr_ : nullptr; }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T& Checked() const {
        if (!alive())
            throw DeadReferenceError(ptr_ ? "dereferenced a destroyed object" : "dereferenced a null reference");
        return *ptr_;
    }
    T* ptr_ = nullptr;
    LifeToken* token_ = nullptr;
};

}  // namespace Engine
