#include <vector>
#include "content/EffectContent.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/flow/ResManager.hpp"
#include "game/snake/SnakeBody.hpp"
#include "tests/game/snake/SnakeFixture.hpp"
#include "toolkit/pool/GOPoolManager.hpp"

using namespace Wyrmpath;
using Engine::GameObject;

namespace {
class SnakeLengthTest : public WyrmTest::SnakeFixture {
protected:
    // segments + surplus, built the way the game grows a snake.
    void Shape(int segments, int surplus, int cap = 50) {
        MakeSnake(std::max(4, segments), cap);
        if (surplus > 0) pc->AddNode(cap - segments + surplus);
        ASSERT_EQ(pc->segmentCount(), segments);
        ASSERT_EQ(pc->surplus(), surplus);
        GameManager::GameState = EnumGameState::Playing;
    }
};

struct LengthCase {
    const char* name;
    int segments, surplus;
    EnumDoorNumType op;
    int num;
    int wantSegments, wantSurplus;
    bool fails;
};
}  // namespace

class SnakeLengthTable : public SnakeLengthTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SnakeLengthTable, ChangeLengthFollowsTheTable) {
    const LengthCase& c = GetParam();
    Shape(c.segments, c.surplus);
    pc->ChangeLength(c.op, c.num, 7);
    EXPECT_EQ(pc->segmentCount(), c.wantSegments);
    EXPECT_EQ(pc->surplus(), c.wantSurplus);
    EXPECT_EQ(pc->GetLength(), c.wantSegments + c.wantSurplus);
    EXPECT_EQ(GameManager::GameState == EnumGameState::Fail, c.fails);
    EXPECT_EQ(pc->NumWallRandomId(), 7);
    EXPECT_EQ(pc->Spline->nodeCount(), c.wantSegments);
    // The drawn spline follows the segments too, at once, not a frame later from the other one.
    ASSERT_TRUE(pc->drawSpline);
    EXPECT_EQ(pc->drawSpline->nodeCount(), c.wantSegments);
    // Records and segment objects stay one to one, named after their index.
    for (int i = 0; i < pc->segmentCount(); ++i)
        EXPECT_EQ(pc->wayPoints()[i].Trans->gameObject()->name(), "ChildNode" + std::to_string(i));
}

using T = EnumDoorNumType;
INSTANTIATE_TEST_SUITE_P(Table, SnakeLengthTable,
                         ::testing::Values(LengthCase{"AddPastTheCapGoesToSurplus", 48, 0, T::Add, 5, 50, 3, false},
                                           LengthCase{"SurplusAbsorbsACutFirst", 50, 3, T::Sub, 5, 48, 0, false},
                                           LengthCase{"SurplusAloneTakesTheCut", 50, 5, T::Sub, 5, 50, 0, false},
                                           LengthCase{"DivOfSixtyByTwo", 50, 10, T::Div, 2, 30, 0, false},
                                           LengthCase{"MultAtTheCapGrowsSurplus", 50, 10, T::Mult, 2, 50, 70, false},
                                           LengthCase{"CutDownToTheFloorLives", 10, 0, T::Sub, 6, 4, 0, false},
                                           LengthCase{"CutIntoTheFloorFails", 10, 0, T::Sub, 7, 4, 0, true},
                                           LengthCase{"DivThreeOfTenCutsSeven", 10, 0, T::Div, 3, 4, 0, true},
                                           LengthCase{"DivThreeOfTwelveCutsEight", 12, 0, T::Div, 3, 4, 0, false},
                                           LengthCase{"MultTwoOfTen", 10, 0, T::Mult, 2, 20, 0, false},
                                           LengthCase{"MultOneChangesNothing", 10, 0, T::Mult, 1, 10, 0, false},
                                           LengthCase{"DivOneChangesNothing", 10, 0, T::Div, 1, 10, 0, false},
                                           LengthCase{"DivZeroCutsEverything", 10, 0, T::Div, 0, 4, 0, true},
                                           LengthCase{"MultZeroCutsEverything", 10, 0, T::Mult, 0, 4, 0, true},
                                           LengthCase{"SubZeroCutsNothing", 10, 0, T::Sub, 0, 10, 0, false},
                                           LengthCase{"HugeMultStaysInRange", 50, 10, T::Mult, 2000000000, 50,
                                                      2147483647 - 50, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnakeLengthTest, CutSnakeBodyKeepsThePiecesBeforeTheHit) {
    struct Case {
        int piece;
        int wantSegments;
        bool fails;
    } cases[] = {{4, 4, false}, {3, 4, true}, {11, 11, false}, {40, 12, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.piece);
        if (pc) Engine::DestroyImmediate(pc->transform()->parent()->gameObject());
        for (auto* d : scene().FindObjectsOfType<DataManager>(true)) Engine::DestroyImmediate(d->gameObject());
        GameManager::GameState = EnumGameState::InitGame;
        Shape(12, 0);
        GameObject* piece = Make("segment mesh");
        auto* body = piece->AddComponent<SnakeBody>();
        body->Id = c.piece;
        pc->CutSnakeBody(*body);
        EXPECT_EQ(pc->segmentCount(), c.wantSegments);
        EXPECT_EQ(GameManager::GameState == EnumGameState::Fail, c.fails);
    }
}

TEST_F(SnakeLengthTest, FailingCutPlaysTheSmokeAtTheHead) {
    Content::RegisterEffectContent(rt());
    Make("GOPoolManager")->AddComponent<TarnTools::GOPoolManager>();
    Content::SpawnWired("ResManager", [](GameObject& go) {
        go.AddComponent<ResManager>()->FogEfPfb = Engine::Resources::LoadTemplate(Content::kFogEffectPath);
    });
    ResManager::Instance()->InitGOPool();
    Shape(6, 0);
    Frames(1);
    GameManager::GameState = EnumGameState::Playing;
    pc->transform()->SetPosition({1.5f, 0, 20});
    pc->CutNode(-3);  // the absolute value is cut
    EXPECT_EQ(GameManager::GameState, EnumGameState::Fail);
    EXPECT_EQ(pc->segmentCount(), 4);
    std::vector<Engine::ParticleSystem*> smoke;
    for (auto* ps : scene().FindObjectsOfType<Engine::ParticleSystem>())
        if (ps->gameObject()->name() == ResManager::PoolName(EnumEffect::CutFog)) smoke.push_back(ps);
    ASSERT_EQ(smoke.size(), 1u) << "one puff of smoke";
    EXPECT_TRUE(smoke[0]->isPlaying());
    EXPECT_EQ(smoke[0]->transform()->position(), Engine::Vector3(1.5f, 0, 20));
}

TEST_F(SnakeLengthTest, ResurgenceRestoresFiveSegmentsAndForgetsTheTower) {
    Shape(4, 0);
    GameObject* tower = Make("Tower");
    pc->SetTowerItem(tower->AddComponent<SnakeBody>());
    pc->Resurgence();
    EXPECT_EQ(pc->segmentCount(), 5);
    EXPECT_EQ(pc->TowerItem(), nullptr);
    pc->AddNode(4);
    pc->Resurgence();
    EXPECT_EQ(pc->segmentCount(), 9);
}

TEST_F(SnakeLengthTest, NothingIsAddedAtTheHardLimit) {
    MakeSnake(500, 1000);
    ASSERT_EQ(pc->segmentCount(), 500);
    pc->ChangeLength(EnumDoorNumType::Add, 20, 0);
    EXPECT_EQ(pc->segmentCount(), 500);
    EXPECT_EQ(pc->surplus(), 0);
    EXPECT_EQ(pc->Spline->nodeCount(), 500);
}

TEST_F(SnakeLengthTest, OneBigGrowthBuildsNoMoreThanTheHardLimit) {
    // A segment cap above the hard limit (configuration refuses it; code must not trust that).
    MakeSnake(10, 2147483647);
    pc->ChangeLength(EnumDoorNumType::Mult, 1000, 0);
    EXPECT_EQ(pc->segmentCount(), 500);
    EXPECT_EQ(pc->surplus(), 10000 - 500);
    EXPECT_EQ(pc->GetLength(), 10000);
}

TEST_F(SnakeLengthTest, NewSegmentsGoOnTheRecordedPathBehindTheTail) {
    Shape(6, 0);
    GameManager::GameState = EnumGameState::Playing;
    Seconds(3);  // 15 units of recorded path
    const Engine::Vector3 tail = Seg(5);
    pc->AddNode(3);
    ASSERT_EQ(pc->segmentCount(), 9);
    for (int i = 6; i < 9; ++i) {
        EXPECT_LT(Seg(i).z, Seg(i - 1).z) << i;
        EXPECT_GE(Engine::Distance(Seg(i), Seg(i - 1)), pc->SegmentSpacing - 1e-4f) << i;
        EXPECT_LT(Engine::Distance(Seg(i), Seg(i - 1)), pc->SegmentSpacing + 0.2f) << i;
    }
    EXPECT_EQ(Seg(5), tail);
}
