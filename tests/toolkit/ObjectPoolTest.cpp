#include "support/EngineFixture.hpp"
#include "toolkit/pool/GOPoolManager.hpp"
#include "toolkit/pool/ObjectPoolInfo.hpp"

using namespace Engine;
using namespace TarnTools;

namespace {
class ObjectPoolTest : public WyrmTest::EngineFixture {
protected:
    Prefab fx;
    GameObject* root = nullptr;
    ObjectPoolTest() {
        fx = rt().resources().RegisterTemplate("Fx/Spark", [](GameObject& g) {
            g.transform()->SetLocalPosition({0, 5, 0});
        });
        root = Make("GOPoolManager");
        root->AddComponent<GOPoolManager>();
    }
};
}  // namespace

TEST_F(ObjectPoolTest, WarmPoolMakesHiddenNamedClonesUnderItsGroupOnce) {
    auto* pool = GOPoolManager::CreatObjectPool<BaseObjectPool>("EF_Spark", fx, 10);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->idleCount(), 10u);
    Transform* group = root->transform()->Find("EF_Spark");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->childCount(), 10);
    EXPECT_EQ(group->GetChild(3)->gameObject()->name(), "EF_Spark");
    EXPECT_FALSE(group->GetChild(3)->gameObject()->activeSelf());
    EXPECT_TRUE(Approximately(group->GetChild(0)->position(), {0, 5, 0}));  // template's world placement
    // A second creation returns the first pool and makes nothing.
    EXPECT_EQ(GOPoolManager::CreatObjectPool<BaseObjectPool>("EF_Spark", fx, 10), pool);
    EXPECT_EQ(group->childCount(), 10);
    // A missing template is an error and makes no pool.
    EXPECT_EQ(GOPoolManager::CreatObjectPool<BaseObjectPool>("EF_None", Prefab(), 3), nullptr);
    EXPECT_TRUE(log_.Contains("EF_None 为空，实例化失败！"));
    EXPECT_EQ(GOPoolManager::Find("EF_None"), nullptr);
}

TEST_F(ObjectPoolTest, LifetimeReturnsTheObjectHiddenToItsGroup) {
    auto* pool = GOPoolManager::CreatObjectPool<BaseObjectPool>("EF_Spark", fx, 2);
    auto* elsewhere = Make("Elsewhere");
    GameObject* a = GOPoolManager::GetGO("EF_Spark", 2.f);
    GameObject* b = GOPoolManager::GetGO("EF_Spark", 2.f);
    GameObject* kept = GOPoolManager::GetGO("EF_Spark", 0.f);  // beyond the idle ones: a fresh clone
    GameObject* keptToo = GOPoolManager::GetGO("EF_Spark", -1.f);
    ASSERT_TRUE(a && b && kept && keptToo);
    EXPECT_NE(a, b);
    EXPECT_EQ(kept->name(), "EF_Spark");
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(Approximately(a->transform()->localPosition(), Vector3(0.f)));
    a->transform()->SetParent(elsewhere->transform());
    Frames(119);  // 1.98 s
    EXPECT_TRUE(a->activeSelf());
    Frames(2);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), pool->groupTransform());
    EXPECT_TRUE(kept->activeSelf());
    EXPECT_TRUE(keptToo->activeSelf());
    EXPECT_EQ(pool->idleCount(), 2u);
}

TEST_F(ObjectPoolTest, ReleaseIgnoresDoublesAndDestroysPastTheLimit) {
    auto* pool = GOPoolManager::CreatObjectPool<BaseObjectPool>("EF_Spark", fx, 0);
    std::vector<GameObject*> out;
    for (int i = 0; i < 22; ++i) out.push_back(pool->Get());
    for (int i = 0; i < 20; ++i) pool->Release(out[i]);
    pool->Release(out[0]);  // a double release
    EXPECT_EQ(pool->idleCount(), 20u);
    pool->Release(out[20]);  // into a queue of 20: kept (21)
    EXPECT_EQ(pool->idleCount(), 21u);
    Ref<GameObject> last(out[21]);
    pool->Release(out[21]);  // into a queue of 21: destroyed
    EXPECT_EQ(pool->idleCount(), 21u);
    Frames(1);
    EXPECT_FALSE(last);
}

TEST_F(ObjectPoolTest, UnknownNamesLogOrLoadByPath) {
    auto* stray = Make("Stray");
    GOPoolManager::ReleaseGO("EF_Unknown", stray);
    EXPECT_TRUE(log_.Contains("错误的对象回收：EF_Unknown"));
    EXPECT_TRUE(stray->activeSelf());
    EXPECT_EQ(GOPoolManager::GetGO("Nowhere/Thing", 1.f), nullptr);
    // A name that is a template path makes a pool of one for it.
    GameObject* g = GOPoolManager::GetGO("Fx/Spark", 1.f);
    ASSERT_NE(g, nullptr);
    EXPECT_NE(GOPoolManager::Find("Fx/Spark"), nullptr);
    GOPoolManager::Clear();
    Frames(1);
    EXPECT_EQ(root->transform()->childCount(), 0);
    EXPECT_EQ(GOPoolManager::Find("Fx/Spark"), nullptr);
}
