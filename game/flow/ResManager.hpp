#pragma once
#include <string>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

enum class EnumEffect : int32_t { None = 0, CutFog = 1, LevelUp = 2, LevelDown = 3 };
const char* ToString(EnumEffect e);

// The game's particle effects: one pool per effect ("EF_" + name), warmed at start, played at a
// world position and returned to the pool by their lifetime.
class ResManager : public Engine::Component {
public:
    static ResManager* Instance() { return instance_->get(); }

    Engine::Prefab FogEfPfb;        // 烟雾特效
    Engine::Prefab LevelUpEfPfb;    // 门增加特效
    Engine::Prefab LevelDownEfPfb;  // 门减少特效

    static constexpr int kWarmCount = 10;

    // Runs when the component is created: publishes the instance.
    void Awake() override;
    void OnDestroy() override;

    void InitGOPool();
    static std::string PoolName(EnumEffect effect) { return std::string("EF_") + ToString(effect); }
    static Engine::GameObject* GetEffectGO(EnumEffect effectPfb, float liftTime);
    void PlayFogEf(const Engine::Vector3& position);
    void PlayLevelEf(const Engine::Vector3& position, bool isUp);

private:
    static void Play(Engine::GameObject* go);
    static Engine::RuntimeLocal<Engine::Ref<ResManager>> instance_;
};

}  // namespace Wyrmpath
