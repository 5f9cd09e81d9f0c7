#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/GameObject.hpp"

namespace Engine {

class Runtime;

// The objects of the running game: the roots, the per-hook tick lists, pending Starts and the
// queue of deferred destroys.
class Scene {
public:
    explicit Scene(Runtime* runtime);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Runtime& runtime() const { return *runtime_; }
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // First active object with this name (depth first over the roots), or, for a text holding
    // '/', the object at that path from a root. Lookups pass over objects and components on their
    // way out (GameObject::destroying).
    GameObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // While held (nested), Awake/OnEnable of new or activated components wait; releasing the
    // last hold does not fire them: call Activate(root) for the object that was built.
    void HoldHooks() { ++hold_; }
    void ReleaseHooks() { --hold_; }
    bool hooksHeld() const { return hold_ > 0; }
    // Brings every component under obj up to date with its active state (Awake, OnEnable,
    // OnDisable), depth first, parent before children.
    void Activate(GameObject* obj);
    // The same for one component (after its enabled flag changed).
    void RefreshComponent(Component* c);

    // Destroy at the end of the frame; lookups pass over it from now on.
    void QueueDestroy(Object* obj);
    void DestroyObjectNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void DestroyAll();

    // Frame phases, called by the runtime.
    void RunFixedUpdate();
    // Samples the interpolated transforms' poses at a fixed step's start and at its end.
    void SamplePoses(double time, bool beforeStep);
    void RunStarts();
    void RunUpdate();
    void RunLateUpdate();
    void RunOnGUI();
    void FlushDestroys();

    size_t tickedCount() const;  // entries in the tick lists (for tests and stats)

    // Increases whenever what a lookup over the hierarchy can see may have changed: an object
    // created, destroyed or queued for destroy, renamed, moved to another parent or place among its siblings, switched
    // on or off in the hierarchy, or a component added or removed. A lookup's answer taken at
    // one value holds while the value stays.
    uint64_t structureVersion() const { return structureVersion_; }
    void TouchStructure() { ++structureVersion_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void Register(Component* c);
    void Unregister(Component* c);
    void UpdateActiveState(GameObject* obj, bool parentActive);
    void NotifyDisable(GameObject* obj);
    void RunList(std::vector<Component*>& list, void (Component::*hook)());
    void Compact(std::vector<Component*>& list);
    template <class T>
    void CollectOfType(const GameObject* g, std::vector<T*>& out, bool inc, bool first) const;
    static GameObject* FindByName(GameObject* g, std::string_view name, bool inc);

    Runtime* runtime_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> fixedList_, updateList_, lateList_, guiList_;
    bool listsDirty_ = false;
    // Queued for Start; those disabled before it ran stay and are looked at again only after an enable.
    std::vector<Ref<Component>> pendingStarts_;
    uint64_t enables_ = 0, enablesSeen_ = 0;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    int hold_ = 0;
    std::vector<Ref<Transform>> interpolated_;
    uint64_t structureVersion_ = 1;
};

template <class T>
void Scene::CollectOfType(const GameObject* g, std::vector<T*>& out, bool inc, bool first) const {
    if (g->destroyQueued_ || (!inc && !g->activeInHierarchy())) return;
    for (auto& c : g->components()) {
        if (c->going()) continue;
        if (auto* p = dynamic_cast<T*>(c.get())) {
            out.push_back(p);
            if (first) return;
        }
    }
    for (auto& ch : g->children()) {
        CollectOfType(ch.get(), out, inc, first);
        if (first && !out.empty()) return;
    }
}

template <class T>
T* Scene::FindObjectOfType(bool inc) const {
    std::vector<T*> out;
    for (auto& r : roots_) {
        CollectOfType(r.get(), out, inc, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool inc) const {
    std::vector<T*> out;
    for (auto& r : roots_) CollectOfType(r.get(), out, inc, false);
    return out;
}

}  // namespace Engine
