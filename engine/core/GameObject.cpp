#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"

namespace Engine {

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Runtime::Current().scene().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view nameOrPath) { return Runtime::Current().scene().Find(nameOrPath); }

bool GameObject::destroying() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (g->goingHere()) return true;
    return false;
}

void GameObject::SetName(std::string name) {
    name_ = std::move(name);
    scene_->TouchStructure();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->Activate(this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    layer_ = layer;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c, uint32_t hookMask) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->hookMask_ = hookMask;
    scene_->TouchStructure();
    components_.push_back(std::move(c));
    scene_->Register(raw);
    if (!scene_->hooksHeld() && activeInHierarchy_) scene_->RefreshComponent(raw);
    return raw;
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> t, uint32_t hookMask) {
    Transform* old = transform_;
    t->gameObject_ = this;
    t->hookMask_ = hookMask;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    transform_ = t.get();
    scene_->TouchStructure();
    scene_->Unregister(old);
    components_[0] = std::move(t);
    scene_->Register(transform_);
    if (!scene_->hooksHeld() && activeInHierarchy_) scene_->RefreshComponent(transform_);
}

void Destroy(GameObject* obj) {
    if (obj) obj->scene()->QueueDestroy(obj);
}
void Destroy(Component* c) {
    if (c) c->gameObject()->scene()->QueueDestroy(c);
}
void DestroyImmediate(GameObject* obj) {
    if (obj) obj->scene()->DestroyObjectNow(obj);
}
void DestroyImmediate(Component* c) {
    if (c) c->gameObject()->scene()->DestroyComponentNow(c);
}

}  // namespace Engine
