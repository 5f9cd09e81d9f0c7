#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>
#include "engine/math/Math.hpp"

namespace Engine {

class GameObject;
class Transform;

// A named builder that fills a new root object: the engine's object template (prefab).
class ObjectTemplate {
public:
    using Builder = std::function<void(GameObject& root)>;
    ObjectTemplate(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
    const std::string& name() const { return name_; }
    void Build(GameObject& root) const { build_(root); }

private:
    std::string name_;
    Builder build_;
};
using Prefab = std::shared_ptr<const ObjectTemplate>;

// Resources by path and type: templates, meshes, textures, clips, fonts...
class ResourceRegistry {
public:
    template <class T>
    void Register(const std::string& path, std::shared_ptr<T> resource) {
        items_[{std::type_index(typeid(T)), path}] =
            std::static_pointer_cast<void>(std::const_pointer_cast<std::remove_const_t<T>>(resource));
    }
    template <class T>
    std::shared_ptr<T> Load(const std::string& path) const {
        auto it = items_.find({std::type_index(typeid(std::remove_const_t<T>)), path});
        return it == items_.end() ? nullptr : std::static_pointer_cast<std::remove_const_t<T>>(it->second);
    }
    Prefab RegisterTemplate(const std::string& path, ObjectTemplate::Builder build);
    Prefab LoadTemplate(const std::string& path) const { return Load<const ObjectTemplate>(path); }
    std::vector<std::string> Paths() const;
    void Clear() { items_.clear(); }

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> items_;
};

// Static access to the current runtime's resources.
struct Resources {
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path);
    static Prefab LoadTemplate(const std::string& path);
};

// Builds a clone of a template. With a parent: keepWorldPlacement treats the template's own
// placement as world placement; otherwise as local placement under the parent. Awake/OnEnable of
// the clone run once it is complete, depth first. The clone is named after the template + "(Clone)".
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, bool keepWorldPlacement = false);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace Engine
