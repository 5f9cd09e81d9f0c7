#include "content/EffectContent.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/flow/ResManager.hpp"
#include "support/EngineFixture.hpp"
#include "toolkit/pool/GOPoolManager.hpp"

using namespace Wyrmpath;
using namespace Engine;
using TarnTools::GOPoolManager;

namespace {
class ResManagerTest : public WyrmTest::EngineFixture {
protected:
    ResManager* rm = nullptr;
    ResManagerTest() {
        Make("GOPoolManager")->AddComponent<GOPoolManager>();
        Content::RegisterEffectContent(rt());
        GameObject* go = Make("ResManager");
        go->SetActive(false);
        rm = go->AddComponent<ResManager>();
        rm->FogEfPfb = Resources::LoadTemplate(Content::kFogEffectPath);
        rm->LevelUpEfPfb = Resources::LoadTemplate(Content::kLevelUpEffectPath);
        rm->LevelDownEfPfb = Resources::LoadTemplate(Content::kLevelDownEffectPath);
        go->SetActive(true);
        rm->InitGOPool();
    }
    // The effect objects currently shown, by pool.
    std::vector<GameObject*> Shown(EnumEffect e) {
        std::vector<GameObject*> out;
        for (auto* ps : scene().FindObjectsOfType<ParticleSystem>(false))
            if (ps->gameObject()->name() == ResManager::PoolName(e)) out.push_back(ps->gameObject());
        return out;
    }
};
}  // namespace

TEST_F(ResManagerTest, WarmsTenHiddenObjectsPerEffect) {
    for (auto e : {EnumEffect::CutFog, EnumEffect::LevelUp, EnumEffect::LevelDown}) {
        auto* pool = GOPoolManager::Find(ResManager::PoolName(e));
        ASSERT_NE(pool, nullptr) << ToString(e);
        EXPECT_EQ(pool->idleCount(), 10u);
        EXPECT_TRUE(Shown(e).empty());
    }
    EXPECT_EQ(ResManager::PoolName(EnumEffect::CutFog), "EF_CutFog");
}

TEST_F(ResManagerTest, SmokePuffsAreIndependentAndComeBackAfterTwoSeconds) {
    rm->PlayFogEf({1, 0, 5});
    rm->PlayFogEf({-1, 0, 6});
    auto shown = Shown(EnumEffect::CutFog);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0]->transform()->position() + shown[1]->transform()->position(), Vector3(0, 0, 11));
    for (auto* g : shown) {
        EXPECT_TRUE(g->GetComponent<ParticleSystem>()->isPlaying());
        EXPECT_TRUE(Approximately(g->transform()->rotation(), Quat::identity));
    }
    Seconds(1.9);
    EXPECT_EQ(Shown(EnumEffect::CutFog).size(), 2u);
    Seconds(0.2);
    EXPECT_TRUE(Shown(EnumEffect::CutFog).empty());
    auto* pool = GOPoolManager::Find("EF_CutFog");
    EXPECT_EQ(pool->idleCount(), 10u);
    for (auto* g : shown) {
        EXPECT_EQ(g->transform()->parent(), pool->groupTransform());
        EXPECT_FALSE(g->GetComponent<ParticleSystem>()->isEmitting());
    }
}

TEST_F(ResManagerTest, LevelEffectsRiseAboveThePointAndLastThreeSeconds) {
    struct Case {
        bool up;
        EnumEffect pool;
    } cases[] = {{true, EnumEffect::LevelUp}, {false, EnumEffect::LevelDown}};
    for (auto c : cases) {
        SCOPED_TRACE(ToString(c.pool));
        rm->PlayLevelEf({2, 0, 30}, c.up);
        auto shown = Shown(c.pool);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(Approximately(shown[0]->transform()->position(), {2, 1.1f, 30}));
        EXPECT_EQ(shown[0]->transform()->localScale(), Vector3(1.f));
        Seconds(2.9);
        EXPECT_EQ(Shown(c.pool).size(), 1u);
        Seconds(0.2);
        EXPECT_TRUE(Shown(c.pool).empty());
    }
}
