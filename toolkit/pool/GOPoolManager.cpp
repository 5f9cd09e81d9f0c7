#include "toolkit/pool/GOPoolManager.hpp"
#include "engine/render/ParticleSystem.hpp"
#include <algorithm>
#include "toolkit/CommTools.hpp"
#include "toolkit/pool/ObjectPoolInfo.hpp"

namespace TarnTools {
using namespace Engine;

RuntimeLocal<int> GOPoolManager::DefaultMaxCount{20};
RuntimeLocal<Ref<Transform>> GOPoolManager::_parentTrans;
RuntimeLocal<std::map<std::string, std::unique_ptr<BaseObjectPool>>> GOPoolManager::m_poolDic;

void GOPoolManager::Awake() { _parentTrans = transform(); }
void GOPoolManager::SetParentTrans(Transform* t) { _parentTrans = t; }

BaseObjectPool* GOPoolManager::Find(const std::string& name) {
    auto& dic = *m_poolDic;
    auto it = dic.find(name);
    return it == dic.end() ? nullptr : it->second.get();
}

GameObject* GOPoolManager::GetGO(const std::string& poolName, float lifeTime) {
    BaseObjectPool* pool = Find(poolName);
    if (!pool) {
        Prefab t = Resources::LoadTemplate(poolName);
        if (!t) return nullptr;
        pool = CreatObjectPool<BaseObjectPool>(poolName, t, 1);
        if (!pool) return nullptr;
    }
    return pool->Get(lifeTime);
}

void GOPoolManager::ReleaseGO(const std::string& poolName, GameObject* go) {
    if (BaseObjectPool* pool = Find(poolName)) {
        pool->Release(go);
        return;
    }
    Log::Error("错误的对象回收：" + poolName);
}

void GOPoolManager::Clear() {
    m_poolDic->clear();
    if (Transform* root = _parentTrans->get()) CommTools::RemoveChild(root, false);
}

// ---- BaseObjectPool ----

BaseObjectPool::BaseObjectPool() : m_maxCount(GOPoolManager::DefaultMaxCount) {}

void BaseObjectPool::Init(const std::string& poolName, Prefab templateObj, Transform* trans, int num) {
    m_trans = trans;
    m_poolName = poolName;
    m_template = std::move(templateObj);
    for (int i = 0; i < num; ++i)
        if (GameObject* g = Create()) m_queue.emplace_back(g);
}

GameObject* BaseObjectPool::Create() {
    GameObject* g = Instantiate(m_template, m_trans.get(), true);
    if (!g) return nullptr;
    g->SetActive(false);
    g->SetName(m_poolName);
    return g;
}

GameObject* BaseObjectPool::Get(float lifeTime) {
    GameObject* g = nullptr;
    while (!g && !m_queue.empty()) {  // an idle object destroyed by someone else is skipped
        g = m_queue.front().get();
        m_queue.pop_front();
    }
    if (!g) g = Create();
    if (!g) return nullptr;
    auto* info = g->GetComponent<ObjectPoolInfo>();
    if (!info) {
        info = g->AddComponent<ObjectPoolInfo>();
        info->Init(m_poolName);
    }
    info->Active(lifeTime);
    return g;
}

void BaseObjectPool::Release(GameObject* obj) {
    if (!obj) return;
    if (std::any_of(m_queue.begin(), m_queue.end(), [&](const Ref<GameObject>& r) { return r.get() == obj; })) return;
    if (static_cast<int>(m_queue.size()) > m_maxCount) {
        Destroy(obj);
        return;
    }
    m_queue.emplace_back(obj);
    if (auto* ps = obj->GetComponent<ParticleSystem>()) ps->Stop();
    if (auto* t = m_trans.get()) obj->transform()->SetParent(t, true);
    obj->SetActive(false);
}

void BaseObjectPool::Clear() { m_queue.clear(); }

// ---- ObjectPoolInfo ----

void ObjectPoolInfo::Init(const std::string& poolName) {
    m_poolName = poolName;
    _transform = transform();
}

void ObjectPoolInfo::Active(float lifeTime) {
    if (!_transform) _transform = transform();
    _transform->SetLocalPosition(Vector3(0.f));
    gameObject()->SetActive(true);
    if (lifeTime > 0) StartCoroutine(CountDown(lifeTime));
}

IEnumerator ObjectPoolInfo::CountDown(float lifeTime) {
    co_await WaitForSeconds(lifeTime);
    GOPoolManager::ReleaseGO(m_poolName, gameObject());
}

}  // namespace TarnTools
