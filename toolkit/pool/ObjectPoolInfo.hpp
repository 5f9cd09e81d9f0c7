#pragma once
#include <string>
#include "engine/core/Core.hpp"

namespace TarnTools {

// Attached to a pooled object the first time it is taken: remembers its pool and runs its lifetime.
class ObjectPoolInfo : public Engine::Component {
public:
    std::string m_poolName;
    void Init(const std::string& poolName);
    // Local position zero, shown, and back to the pool after lifeTime seconds when it is above 0.
    void Active(float lifeTime);
    Engine::IEnumerator CountDown(float lifeTime);

private:
    Engine::Transform* _transform = nullptr;
};

}  // namespace TarnTools
