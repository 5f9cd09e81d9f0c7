#pragma once
#include <deque>
#include <string>
#include "engine/core/Core.hpp"

namespace TarnTools {

// A queue of hidden clones of one template, kept under the pool's group object.
class BaseObjectPool {
public:
    BaseObjectPool();
    virtual ~BaseObjectPool() = default;

    // Stores the group, name and template and makes num idle clones.
    virtual void Init(const std::string& poolName, Engine::Prefab templateObj, Engine::Transform* trans, int num);
    Engine::GameObject* Get() { return Get(-1.f); }
    // Takes the oldest idle object (a new clone when none is idle) and shows it; with a lifetime
    // above 0 it comes back by itself after that many seconds.
    virtual Engine::GameObject* Get(float lifeTime);
    // Hides the object and queues it again; a double release is ignored, and past the maximum the
    // object is destroyed instead.
    virtual void Release(Engine::GameObject* obj);
    // Forgets the idle objects without destroying them.
    virtual void Clear();
    void MaxCount(int value) { m_maxCount = value; }

    size_t idleCount() const { return m_queue.size(); }
    const std::string& poolName() const { return m_poolName; }
    Engine::Transform* groupTransform() const { return m_trans.get(); }

protected:
    virtual Engine::GameObject* Create();
    std::deque<Engine::Ref<Engine::GameObject>> m_queue;
    int m_maxCount;
    Engine::Prefab m_template;
    Engine::Ref<Engine::Transform> m_trans;
    std::string m_poolName;
};

}  // namespace TarnTools
