#include "engine/core/Scene.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

Scene::Scene(Runtime* runtime) : runtime_(runtime) {}
Scene::~Scene() { DestroyAll(); }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    TouchStructure();
    std::unique_ptr<GameObject> go(new GameObject(this, std::move(name)));
    GameObject* raw = go.get();
    if (parent) {
        GameObject* p = parent->gameObject();
        raw->parent_ = p;
        raw->activeInHierarchy_ = p->activeInHierarchy_ && !p->destroying_;
        p->children_.push_back(std::move(go));
    } else {
        raw->activeInHierarchy_ = true;
        roots_.push_back(std::move(go));
    }
    return raw;
}

GameObject* Scene::FindByName(GameObject* g, std::string_view name, bool inc) {
    if (!inc && !g->activeInHierarchy()) return nullptr;
    if (g->goingHere()) return nullptr;
    if (g->name() == name) return g;
    for (auto& ch : g->children())
        if (GameObject* r = FindByName(ch.get(), name, inc)) return r;
    return nullptr;
}

GameObject* Scene::Find(std::string_view nameOrPath, bool inc) const {
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (auto& r : roots_)
            if (GameObject* g = FindByName(r.get(), nameOrPath, inc)) return g;
        return nullptr;
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    std::string_view rest = nameOrPath.substr(slash + 1);
    for (auto& r : roots_) {
        if (r->name() != rootName || r->goingHere()) continue;
        Transform* t = r->transform()->Find(rest);
        if (t && (inc || t->gameObject()->activeInHierarchy())) return t->gameObject();
    }
    return nullptr;
}

void Scene::Register(Component* c) {
    uint32_t m = c->hookMask_;
    if (m & kHookFixedUpdate) fixedList_.push_back(c);
    if (m & kHookUpdate) updateList_.push_back(c);
    if (m & kHookLateUpdate) lateList_.push_back(c);
    if (m & kHookOnGUI) guiList_.push_back(c);
}

void Scene::Unregister(Component* c) {
    auto drop = [&](std::vector<Component*>& list) {
        for (auto& e : list)
            if (e == c) {
                e = nullptr;
                listsDirty_ = true;
                return;
            }
    };
    uint32_t m = c->hookMask_;
    if (m & kHookFixedUpdate) drop(fixedList_);
    if (m & kHookUpdate) drop(updateList_);
    if (m & kHookLateUpdate) drop(lateList_);
    if (m & kHookOnGUI) drop(guiList_);
}

void Scene::RefreshComponent(Component* c) {
    if (c->destroyed_ || hold_ > 0) return;
    GameObject* g = c->gameObject_;
    if (g->activeInHierarchy_ && !g->destroying_) {
        Ref<Component> guard(c);
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            if (!guard || c->destroyed_) return;
        }
        if (c->enabled_ && !c->enabledState_ && g->activeInHierarchy_) {
            c->enabledState_ = true;
            ++enables_;
            c->OnEnable();
            if (!guard) return;
            if (!c->startQueued_) {
                c->startQueued_ = true;
                pendingStarts_.push_back(c);
            }
        } else if (!c->enabled_ && c->enabledState_) {
            c->enabledState_ = false;
            c->OnDisable();
        }
    } else {
        if (c->enabledState_) {
            c->enabledState_ = false;
            c->OnDisable();
        }
        c->StopAllCoroutines();
    }
}

void Scene::UpdateActiveState(GameObject* obj, bool parentActive) {
    Ref<GameObject> guard(obj);
    const bool active = parentActive && obj->activeSelf_ && !obj->destroying_;
    if (active != obj->activeInHierarchy_) TouchStructure();
    obj->activeInHierarchy_ = active;
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        RefreshComponent(obj->components_[i].get());
        if (!guard) return;
    }
    std::vector<Ref<GameObject>> kids;
    kids.reserve(obj->children_.size());
    for (auto& ch : obj->children_) kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (k && k->parent_ == obj) {
            UpdateActiveState(k.get(), obj->activeInHierarchy_);
            if (!guard) return;
        }
}

void Scene::Activate(GameObject* obj) {
    if (!obj || obj->destroying_) return;
    bool parentActive = obj->parent_ ? obj->parent_->activeInHierarchy_ : true;
    UpdateActiveState(obj, parentActive);
}

void Scene::QueueDestroy(Object* obj) {
    if (auto* g = dynamic_cast<GameObject*>(obj)) {
        g->destroyQueued_ = true;
        destroyObjects_.emplace_back(g);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        // A Transform stays: the flush refuses to destroy it, with an error.
        if (c != c->gameObject_->transform_) c->destroyQueued_ = true;
        destroyComponents_.emplace_back(c);
    } else {
        return;
    }
    TouchStructure();
}

namespace {
void MarkDestroying(GameObject* g, std::vector<Ref<GameObject>>& order) {
    order.emplace_back(g);
    for (auto& ch : g->children()) MarkDestroying(ch.get(), order);
}
}  // namespace

void Scene::NotifyDisable(GameObject* root) {
    TouchStructure();
    std::vector<Ref<GameObject>> order;
    MarkDestroying(root, order);
    for (auto& r : order)
        if (r) r->destroying_ = true;
    // OnDisable for every enabled component, then OnDestroy for every awoken one.
    for (auto& r : order) {
        if (!r) continue;
        for (size_t i = 0; i < r->components_.size(); ++i) {
            Component* c = r->components_[i].get();
            if (c->enabledState_) {
                c->enabledState_ = false;
                c->OnDisable();
            }
            if (!r) break;
        }
    }
    for (auto& r : order) {
        if (!r) continue;
        for (size_t i = 0; i < r->components_.size(); ++i) {
            Component* c = r->components_[i].get();
            c->StopAllCoroutines();
            c->CancelInvoke();
            if (!c->destroyed_) {
                c->destroyed_ = true;
                if (c->awoken_) c->OnDestroy();
            }
            if (!r) break;
        }
    }
}


void Scene::DestroyObjectNow(GameObject* obj) {
    if (!obj || obj->destroying_) return;
    Ref<GameObject> guard(obj);
    NotifyDisable(obj);
    if (!guard) return;
    // Anything attached during the callbacks goes too; make sure nothing stays in the tick lists.
    std::function<void(GameObject*)> finalPass = [&](GameObject* g) {
        g->destroying_ = true;
        g->activeInHierarchy_ = false;
        for (auto& c : g->components_) {
            if (!c->destroyed_) {
                c->destroyed_ = true;
                c->StopAllCoroutines();
                c->CancelInvoke();
            }
            Unregister(c.get());
        }
        for (auto& ch : g->children_) finalPass(ch.get());
    };
    finalPass(obj);
    TouchStructure();
    auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == obj) {
            std::unique_ptr<GameObject> doomed = std::move(*it);
            list.erase(it);
            doomed.reset();
            break;
        }
}

void Scene::DestroyComponentNow(Component* c) {
    if (!c || c->destroyed_) return;
    GameObject* g = c->gameObject_;
    if (c == g->transform_) {
        Log::Error("Can't destroy Transform component of '" + g->name() + "'; destroy the game object instead");
        return;
    }
    Ref<Component> guard(c);
    if (c->enabledState_) {
        c->enabledState_ = false;
        c->OnDisable();
        if (!guard) return;
    }
    c->StopAllCoroutines();
    c->CancelInvoke();
    c->destroyed_ = true;
    TouchStructure();
    if (c->awoken_) c->OnDestroy();
    if (!guard) return;
    Unregister(c);
    for (auto it = g->components_.begin(); it != g->components_.end(); ++it)
        if (it->get() == c) {
            std::unique_ptr<Component> doomed = std::move(*it);
            g->components_.erase(it);
            break;
        }
}

void Scene::DestroyAll() {
    for (int guard = 0; guard < 16 && !roots_.empty(); ++guard) {
        std::vector<Ref<GameObject>> roots;
        for (auto& r : roots_) roots.emplace_back(r.get());
        for (auto& r : roots)
            if (r) DestroyObjectNow(r.get());
    }
    destroyObjects_.clear();
    destroyComponents_.clear();
    pendingStarts_.clear();
}

void Scene::Compact(std::vector<Component*>& list) { std::erase(list, nullptr); }

void Scene::RunList(std::vector<Component*>& list, void (Component::*hook)()) {
    size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        if (c && c->enabledState_ && c->started_) (c->*hook)();
    }
    if (listsDirty_) {
        Compact(fixedList_);
        Compact(updateList_);
        Compact(lateList_);
        Compact(guiList_);
        listsDirty_ = false;
    }
}

void Scene::RunFixedUpdate() { RunList(fixedList_, &Component::FixedUpdate); }

void Scene::SamplePoses(double time, bool beforeStep) {
    if (interpolated_.empty()) return;
    if (beforeStep) std::erase_if(interpolated_, [](const Ref<Transform>& t) { return !t || !t->interpolated(); });
    for (auto& r : interpolated_)
        if (Transform* t = r.get(); t && t->interpolated()) t->SampleStep(time, beforeStep);
}
void Scene::RunUpdate() { RunList(updateList_, &Component::Update); }
void Scene::RunLateUpdate() { RunList(lateList_, &Component::LateUpdate); }

void Scene::RunOnGUI() {
    size_t n = guiList_.size();
    for (size_t i = 0; i < n && i < guiList_.size(); ++i) {
        Component* c = guiList_[i];
        if (c && c->enabledState_) c->OnGUI();
    }
}

void Scene::RunStarts() {
    // Every queued component came with an enable, and only an enable can wake a waiting one.
    if (enables_ == enablesSeen_) return;
    enablesSeen_ = enables_;
    std::vector<Ref<Component>> current;
    current.swap(pendingStarts_);
    std::vector<Ref<Component>> waiting;
    for (auto& r : current) {
        Component* c = r.get();
        if (!c || c->destroyed_ || c->started_) continue;
        if (!c->enabledState_) {
            waiting.push_back(r);
            continue;
        }
        c->started_ = true;
        c->Start();
    }
    // Those queued by the Starts above wait for the next frame, behind the ones still disabled.
    waiting.insert(waiting.end(), pendingStarts_.begin(), pendingStarts_.end());
    pendingStarts_.swap(waiting);
}

void Scene::FlushDestroys() {
    for (int round = 0; round < 8 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& c : comps)
            if (c) DestroyComponentNow(c.get());
        for (auto& o : objs)
            if (o) DestroyObjectNow(o.get());
    }
}

size_t Scene::tickedCount() const {
    size_t n = 0;
    for (auto* l : {&fixedList_, &updateList_, &lateList_, &guiList_})
        for (auto* c : *l)
            if (c) ++n;
    return n;
}

}  // namespace Engine
