#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Coroutine.hpp"
#include "engine/core/Object.hpp"

namespace Engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Runtime;

// Which per-frame hooks a component type overrides; a component that overrides none is never ticked.
enum HookBits : uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookOnGUI = 1u << 3,
};

// Base of all components. Hooks are public so that the engine can tell which ones a type
// overrides; game code never calls them directly.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // Called once, when the object is first active in the hierarchy (for a clone of a
    // template: once the whole clone exists, so wired fields are visible).
    virtual void Awake() {}
    // Called each time the component becomes enabled on an active object (after Awake).
    virtual void OnEnable() {}
    // Called once, before the first Update, at the start of the next frame in which it is active.
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    // Called when the component stops being enabled on an active object, and before OnDestroy.
    virtual void OnDisable() {}
    // Called once when the component (or its object) is destroyed, if Awake ran.
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    Runtime& runtime() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Timed sequences (see Coroutine.hpp). Starting on an inactive object logs an error and
    // starts nothing.
    Coroutine StartCoroutine(IEnumerator routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();
    size_t RunningCoroutineCount() const;

    // Delayed and repeated calls on game time; they end with the component.
    void Invoke(std::function<void()> fn, float delay, std::string key = {});
    void InvokeRepeating(std::function<void()> fn, float first, float period, std::string key = {});
    void CancelInvoke();                        // all of this component's calls
    void CancelInvoke(const std::string& key);  // those started with key
    bool IsInvoking() const;
    bool IsInvoking(const std::string& key) const;

    // Named messages sent by a host or a tool to this object by name; delivered between frames.
    using MessageHandler = std::function<void(const std::string&)>;
    void RegisterMessage(const std::string& message, MessageHandler handler);
    bool HandleMessage(const std::string& message, const std::string& arg);

    uint32_t hookMask() const { return hookMask_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class CoroutineScheduler;
    GameObject* gameObject_ = nullptr;
    uint32_t hookMask_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable called and OnDisable not yet
    bool startQueued_ = false;
    bool started_ = false;
    bool destroyQueued_ = false;  // Destroy called, the end of the frame not yet reached
    bool destroyed_ = false;
    // Lookups pass over it; it still runs until it is gone.
    bool going() const { return destroyQueued_ || destroyed_; }
    std::vector<std::shared_ptr<CoroutineState>> coroutines_;
    std::map<std::string, MessageHandler> messages_;
};

template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) m |= kHookOnGUI;
    return m;
}

}  // namespace Engine
