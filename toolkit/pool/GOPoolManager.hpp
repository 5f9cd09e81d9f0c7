#pragma once
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include "engine/core/Core.hpp"
#include "toolkit/pool/BaseObjectPool.hpp"

namespace TarnTools {

// The registry of named pools. As a scene component its only duty is to be the pool root. The
// registry, the root and the default maximum belong to the current runtime: its pools end with it,
// and another runtime's pools are never seen.
class GOPoolManager : public Engine::Component {
public:
    static Engine::RuntimeLocal<int> DefaultMaxCount;

    // Runs when the component is created: its transform becomes the pool root.
    void Awake() override;

    static void SetParentTrans(Engine::Transform* parentTrans);
    static Engine::Transform* ParentTrans() { return _parentTrans->get(); }

    template <class T = BaseObjectPool>
    static T* CreatObjectPool(const std::string& poolName, const Engine::Prefab& templateObj, int num);
    // Loads the template stored at templatePath and creates (or finds) its pool; returns nothing.
    template <class T = BaseObjectPool>
    static void CreatObjectPool(const std::string& poolName, const std::string& templatePath, int num) {
        if (auto t = Engine::Resources::LoadTemplate(templatePath)) CreatObjectPool<T>(poolName, t, num);
    }
    static Engine::GameObject* GetGO(const std::string& poolName, float lifeTime);
    static void ReleaseGO(const std::string& poolName, Engine::GameObject* go);
    static void Clear();
    static BaseObjectPool* Find(const std::string& poolName);

private:
    static Engine::RuntimeLocal<Engine::Ref<Engine::Transform>> _parentTrans;
    static Engine::RuntimeLocal<std::map<std::string, std::unique_ptr<BaseObjectPool>>> m_poolDic;
};

template <class T>
T* GOPoolManager::CreatObjectPool(const std::string& poolName, const Engine::Prefab& templateObj, int num) {
    static_assert(std::is_base_of_v<BaseObjectPool, T>, "pools derive from BaseObjectPool");
    if (!templateObj) {
        Engine::Log::Error(poolName + " 为空，实例化失败！");
        return nullptr;
    }
    auto& dic = *m_poolDic;
    if (auto it = dic.find(poolName); it != dic.end()) return dynamic_cast<T*>(it->second.get());
    Engine::GameObject* group = Engine::GameObject::Create(poolName, _parentTrans->get());
    auto pool = std::make_unique<T>();
    T* raw = pool.get();
    dic[poolName] = std::move(pool);
    raw->Init(poolName, templateObj, group->transform(), num);
    return raw;
}

}  // namespace TarnTools
