#include "game/flow/ResManager.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "toolkit/pool/GOPoolManager.hpp"

namespace Wyrmpath {
using namespace Engine;
using TarnTools::BaseObjectPool;
using TarnTools::GOPoolManager;

Engine::RuntimeLocal<Engine::Ref<ResManager>> ResManager::instance_;

const char* ToString(EnumEffect e) {
    switch (e) {
        case EnumEffect::None: return "None";
        case EnumEffect::CutFog: return "CutFog";
        case EnumEffect::LevelUp: return "LevelUp";
        case EnumEffect::LevelDown: return "LevelDown";
    }
    return "None";
}

void ResManager::Awake() { instance_ = this; }

void ResManager::OnDestroy() {
    if (instance_->get() == this) instance_->reset();
}

void ResManager::InitGOPool() {
    GOPoolManager::CreatObjectPool<BaseObjectPool>(PoolName(EnumEffect::CutFog), FogEfPfb, kWarmCount);
    GOPoolManager::CreatObjectPool<BaseObjectPool>(PoolName(EnumEffect::LevelUp), LevelUpEfPfb, kWarmCount);
    GOPoolManager::CreatObjectPool<BaseObjectPool>(PoolName(EnumEffect::LevelDown), LevelDownEfPfb, kWarmCount);
}

GameObject* ResManager::GetEffectGO(EnumEffect effectPfb, float liftTime) {
    return GOPoolManager::GetGO(PoolName(effectPfb), liftTime);
}

void ResManager::Play(GameObject* go) {
    if (auto* ps = go->GetComponent<ParticleSystem>()) ps->Play();
}

void ResManager::PlayFogEf(const Vector3& position) {
    GameObject* go = GetEffectGO(EnumEffect::CutFog, 2.f);
    if (!go) return;
    Transform* t = go->transform();
    t->SetLocalScale(Vec3::one);
    t->SetRotation(Euler(0, 0, 0));
    t->SetPosition(position);
    Play(go);
}

void ResManager::PlayLevelEf(const Vector3& position, bool isUp) {
    GameObject* go = GetEffectGO(isUp ? EnumEffect::LevelUp : EnumEffect::LevelDown, 3.f);
    if (!go) return;
    Transform* t = go->transform();
    t->SetLocalScale(Vec3::one);
    t->SetRotation(Quat::identity);
    t->SetPosition(position + Vector3(0, 1.1f, 0));
    Play(go);
}

}  // namespace Wyrmpath
