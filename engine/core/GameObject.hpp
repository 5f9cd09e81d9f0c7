#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

namespace Engine {

class Scene;

// A named object in the scene: an active flag, a layer, a tag, one Transform and its components.
// It owns its children and its components; the scene owns the roots.
class GameObject : public Object {
public:
    // A new object in the current runtime's scene, under parent (keeping zero local placement).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // First active object with this name, or a path from a root ("Canvas/MainPanel").
    static GameObject* Find(std::string_view nameOrPath);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Survives scene reloads (roots only).
    void SetDontDestroyOnLoad(bool keep) { keepOnLoad_ = keep; }
    bool dontDestroyOnLoad() const { return keepOnLoad_; }
    // On its way out: Destroy was called for it or a parent (it goes at the end of the frame), or
    // it is being destroyed now. Lookups pass over it, while it, its components and the Refs to
    // them live on until it is gone.
    bool destroying() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // f(T*) for each component of type T in order, without making a list (per-frame walks).
    template <class T, class F>
    void ForEachComponent(F&& f) const;
    // Depth first, parent before children, children in order; this object included.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* parentObject() const { return parent_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Runtime;
    friend class CoroutineScheduler;
    GameObject(Scene* scene, std::string name);
    // This object itself queued for destroy or being destroyed: a walk down the hierarchy skips
    // it and what is below it.
    bool goingHere() const { return destroyQueued_ || destroying_; }
    Component* AttachComponent(std::unique_ptr<Component> c, uint32_t hookMask);
    void ReplaceTransform(std::unique_ptr<Transform> t, uint32_t hookMask);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepOnLoad_ = false;
    bool destroyQueued_ = false;  // Destroy called, the end of the frame not yet reached
    bool destroying_ = false;     // its OnDisable/OnDestroy are running or have run
    GameObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

// Destruction: Destroy takes effect at the end of the frame, DestroyImmediate at once.
// Destroying an object destroys its children; OnDisable then OnDestroy run for live components.
void Destroy(GameObject* obj);
void Destroy(Component* c);
void DestroyImmediate(GameObject* obj);
void DestroyImmediate(Component* c);
template <class T>
void Destroy(const Ref<T>& r) {
    if (T* p = r.get()) Destroy(p);
}

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    if constexpr (std::is_base_of_v<Transform, T>) {
        ReplaceTransform(std::move(c), HookMaskOf<T>());
    } else {
        AttachComponent(std::move(c), HookMaskOf<T>());
    }
    return raw;
}

// dynamic_cast<T*> of a component, answered from a table per T: the answer for one dynamic type
// never changes, while dynamic_cast walks the class graph and compares type names every time.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
        // A small open-addressed table in front (plain data: no guard on each thread-local use),
        // the map behind it for the rare cast that meets more types than the table holds.
        struct Slot {
            const std::type_info* type;
            std::ptrdiff_t offset;
        };
        static constexpr size_t kSlots = 64;
        thread_local Slot table[kSlots];
        thread_local size_t used;
        const std::type_info* type = &typeid(*c);
        auto apply = [c](std::ptrdiff_t off) {
            return off == kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + off);
        };
        size_t i = (reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58;
        for (size_t probe = 0; probe < kSlots; ++probe, i = (i + 1) & (kSlots - 1)) {
            if (table[i].type == type) return apply(table[i].offset);
            if (!table[i].type) break;
        }
        if (used >= kSlots * 3 / 4) {
            thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> overflow;
            auto it = overflow.find(type);
            if (it == overflow.end()) {
                T* p = dynamic_cast<T*>(c);
                it = overflow.emplace(type, p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : kNone).first;
            }
            return apply(it->second);
        }
        T* p = dynamic_cast<T*>(c);
        table[i] = {type, p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : kNone};
        ++used;
        return p;
    }
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (!c->going())
            if (auto* p = ComponentCast<T>(c.get())) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->going())
            if (auto* p = ComponentCast<T>(c.get())) out.push_back(p);
    return out;
}

template <class T, class F>
void GameObject::ForEachComponent(F&& f) const {
    // By index: a component added by f is visited too, and the list may grow under us.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_)
            if (auto* p = ComponentCast<T>(c)) f(p);
    }
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
        if (c->going()) continue;
        if (auto* p = ComponentCast<T>(c.get())) {
            out.push_back(p);
            if (firstOnly) return;
        }
    }
    for (auto& ch : children_) {
        // Queued ones are passed over; the callbacks of a destroy under way still find what is below.
        if (ch->destroyQueued_) continue;
        ch->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (auto* p = g->GetComponent<T>()) return p;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}

}  // namespace Engine
