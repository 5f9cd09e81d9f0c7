#include "engine/core/Resources.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

Prefab ResourceRegistry::RegisterTemplate(const std::string& path, ObjectTemplate::Builder build) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    auto t = std::make_shared<const ObjectTemplate>(name, std::move(build));
    Register<const ObjectTemplate>(path, t);
    return t;
}

std::vector<std::string> ResourceRegistry::Paths() const {
    std::vector<std::string> out;
    for (auto& [key, v] : items_) out.push_back(key.second);
    return out;
}

Prefab Resources::LoadTemplate(const std::string& path) { return Runtime::Current().resources().LoadTemplate(path); }

GameObject* Instantiate(const Prefab& prefab, Transform* parent, bool keepWorldPlacement) {
    if (!prefab) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    Scene& scene = Runtime::Current().scene();
    scene.HoldHooks();
    GameObject* root = scene.CreateObject(prefab->name() + "(Clone)", nullptr);
    try {
        prefab->Build(*root);
        if (parent) root->transform()->SetParent(parent, keepWorldPlacement);
    } catch (...) {
        scene.ReleaseHooks();
        throw;
    }
    scene.ReleaseHooks();
    if (!scene.hooksHeld()) scene.Activate(root);
    return root;
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    Scene& scene = Runtime::Current().scene();
    scene.HoldHooks();
    GameObject* root = nullptr;
    try {
        root = Instantiate(prefab, parent, false);
        if (root) root->transform()->SetPositionAndRotation(position, rotation);
    } catch (...) {
        scene.ReleaseHooks();
        throw;
    }
    scene.ReleaseHooks();
    if (root && !scene.hooksHeld()) scene.Activate(root);
    return root;
}

}  // namespace Engine
