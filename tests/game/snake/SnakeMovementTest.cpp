#include "SnakeFixture.hpp"

using namespace Wyrmpath;
using Engine::Distance;
using Engine::Vector3;

namespace {
struct TowerStub : Engine::Component {};

class SnakeMovementTest : public WyrmTest::SnakeFixture {
protected:
    SnakeMovementTest() { MakeSnake(12); }
    // Moves the head by hand and records, as a tower sequence does.
    void RecordAt(const Vector3& p) {
        pc->transform()->SetPosition(p);
        pc->TrailMove();
    }
};
}  // namespace

TEST_F(SnakeMovementTest, InitLaysAStraightBodyBehindTheFollowPoint) {
    EXPECT_EQ(Head(), Vector3(0, 0, -10));
    ASSERT_EQ(pc->segmentCount(), 12);
    EXPECT_EQ(Seg(0), pc->FollowPoint->position());
    EXPECT_NEAR(Seg(0).z - Seg(1).z, 0.2f, 1e-5f);
    for (int i = 2; i < 12; ++i) EXPECT_NEAR(Seg(i - 1).z - Seg(i).z, pc->SegmentSpacing, 1e-5f) << i;
    // History entry 0 is the tail, the last is segment 0.
    ASSERT_EQ(pc->history().size(), 12u);
    EXPECT_EQ(pc->history().front(), Seg(11));
    EXPECT_EQ(pc->history().back(), Seg(0));
    EXPECT_EQ(pc->Spline->nodeCount(), 12);
    EXPECT_EQ(pc->TrailTrans->position(), Seg(11));
}

TEST_F(SnakeMovementTest, HistoryGrowsTo1001EntriesThenWrapsFromTheOldest) {
    const size_t start = pc->history().size();
    int i = 0;
    while (pc->history().size() < 1001) RecordAt({0, 0, 1.f + 0.1f * i++});
    EXPECT_EQ(pc->history().size(), 1001u);
    EXPECT_EQ(pc->listIndex(), 0);
    EXPECT_EQ(static_cast<size_t>(i), 1001 - start);
    RecordAt({0, 0, 500.f});
    EXPECT_EQ(pc->history()[0], Vector3(0, 0, 500.f));
    EXPECT_EQ(pc->history().size(), 1001u);
    RecordAt({0, 0, 501.f});
    EXPECT_EQ(pc->history()[1], Vector3(0, 0, 501.f));
    for (int k = 2; k <= 1000; ++k) RecordAt({0, 0, 500.f + k});
    EXPECT_EQ(pc->listIndex(), 1001);
    RecordAt({0, 0, 2000.f});  // after entry 1000 the cursor returns to 0
    EXPECT_EQ(pc->history()[0], Vector3(0, 0, 2000.f));
    EXPECT_EQ(pc->listIndex(), 1);

    // A reload starts a fresh history that overwrites from entry 0 once full again.
    pc->Init();
    EXPECT_EQ(pc->history().size(), 12u);
    EXPECT_EQ(pc->listIndex(), 0);
}

TEST_F(SnakeMovementTest, TinyMovesRecordNothingButTheTailModelFollows) {
    RecordAt({0, 0, 1});
    const auto before = pc->history();
    const Vector3 seg3 = Seg(3);
    pc->transform()->SetPosition({0, 0, 1.01f});
    pc->TrailTrans->SetPosition({9, 9, 9});
    pc->TrailMove();
    EXPECT_EQ(pc->history(), before);
    EXPECT_EQ(Seg(3), seg3);
    EXPECT_EQ(pc->TrailTrans->position(), Seg(11));
}

TEST_F(SnakeMovementTest, SegmentsFollowAtTheirSpacingAlongTheHeadsPath) {
    GameManager::GameState = EnumGameState::Playing;
    SnakeJoystick::Shared().Set(1.f, 0.f);
    Seconds(0.4);
    SnakeJoystick::Shared().Set(-1.f, 0.f);
    Seconds(0.8);
    SnakeJoystick::Shared().Set(0.f, 0.f);
    Seconds(1.0);
    // Segment 1 sits where the head was recorded; the others one spacing behind their leader.
    for (int i = 2; i < pc->segmentCount(); ++i) {
        const float d = Distance(Seg(i), Seg(i - 1));
        EXPECT_LE(d, pc->SegmentSpacing + 0.01f) << i;
        EXPECT_GT(d, pc->SegmentSpacing - 0.11f) << i;  // one step of 0.1 at most short of it
    }
    EXPECT_NEAR(Head().z, -10.f + 5.f * 2.2f, 0.15f);
    // The spline copies the segments in the body's frame once per frame.
    for (int i = 0; i < pc->segmentCount(); ++i)
        EXPECT_LT(Distance(pc->Spline->nodes()[i]->position(), pc->wayPoints()[i].Trans->localPosition()), 0.0011f) << i;
}

TEST_F(SnakeMovementTest, SidewaysStepIsDroppedWhenItWouldReachTheLimit) {
    struct Case {
        float x, stick;
        bool moves;
    } cases[] = {
        {3.4f, 1.f, false},                                             // 3.4 + 5 * 0.02 = 3.5: not below the limit
        {3.3f, 1.f, true},   {-3.4f, -1.f, false}, {3.4f, -1.f, true},  // away from the edge is allowed
        {3.55f, -1.f, true},  // x is never clamped: a step back inside the line is kept
        {3.7f, -1.f, false},  // one that still ends outside it is dropped
    };
    GameManager::GameState = EnumGameState::Playing;
    for (auto c : cases) {
        SCOPED_TRACE(c.x);
        pc->transform()->SetPosition({c.x, 0, 0});
        SnakeJoystick::Shared().Set(c.stick, 0);
        pc->FixedUpdate();
        EXPECT_EQ(pc->moveDirection().x != 0.f, c.moves);
        EXPECT_FLOAT_EQ(pc->moveDirection().z, 5.f);
    }
}

TEST_F(SnakeMovementTest, StateTableDrivesTheHeadOnlyWhereItShould) {
    struct Case {
        EnumGameState state;
        float startZ;
        bool moves;
        bool kinematic;
    } cases[] = {
        {EnumGameState::InitLevel, -10.f, true, false},   {EnumGameState::InitLevel, 0.5f, false, false},
        {EnumGameState::LoadedLevel, -5.f, false, false}, {EnumGameState::Playing, 3.f, true, false},
        {EnumGameState::Fail, 3.f, false, true},          {EnumGameState::Win, 3.f, false, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        pc->body()->SetIsKinematic(false);
        GameManager::GameState = c.state;
        pc->transform()->SetPosition({0, 0, c.startZ});
        Frames(3);
        EXPECT_EQ(Head().z > c.startZ, c.moves);
        EXPECT_EQ(pc->body()->isKinematic(), c.kinematic);
    }
}

TEST_F(SnakeMovementTest, TowerSetFreezesTheHeadAndTheSpline) {
    GameManager::GameState = EnumGameState::Playing;
    Frames(5);
    Engine::GameObject* tower = Make("Tower");
    pc->SetTowerItem(tower->AddComponent<TowerStub>());
    const Vector3 head = Head();
    const Vector3 node3 = pc->Spline->nodes()[3]->position();
    pc->wayPoints()[3].Trans->SetPosition({7, 7, 7});
    Frames(5);
    EXPECT_EQ(Head(), head);
    EXPECT_EQ(pc->Spline->nodes()[3]->position(), node3);
}

TEST_F(SnakeMovementTest, CameraTargetGrowsWithTheBodyUpToTwentySegments) {
    struct Case {
        int segments;
        float share;
    } cases[] = {{4, 0.2f}, {10, 0.5f}, {20, 1.f}, {25, 1.f}};
    for (auto c : cases) {
        SCOPED_TRACE(c.segments);
        pc->SegmentCount = c.segments;
        pc->Init();
        Frames(1);
        const Vector3 want = pc->CameraMaxPos * c.share;
        EXPECT_LT(Distance(pc->CameraTarget->localPosition(), want), 1e-5f);
    }
}

TEST_F(SnakeMovementTest, SplineNeverDropsBelowTwoNodes) {
    pc->SegmentCount = 4;
    pc->Init();
    ASSERT_EQ(pc->Spline->nodeCount(), 4);
    // Segments that die outside the snake's own operations leave with the next update.
    for (int i = 3; i >= 1; --i) Engine::DestroyImmediate(pc->wayPoints()[i].Trans->gameObject());
    pc->UpdateSpline();
    EXPECT_EQ(pc->segmentCount(), 1);
    EXPECT_EQ(pc->Spline->nodeCount(), 2);
    Frames(2);  // updates with fewer segments than nodes stay in range
}

// A knock (a falling tower piece) leaves the head no speed of its own: it runs on where it is driven.
TEST_F(SnakeMovementTest, AKnockedHeadRunsOnWhereItIsDriven) {
    GameManager::GameState = EnumGameState::Playing;
    SnakeJoystick::Shared().Set(0, 0);
    pc->transform()->SetPosition({0, 0, 0});
    Frames(2);
    pc->body()->SetVelocity({3.f, 2.f, 0.f});
    pc->body()->SetAngularVelocity({0.f, 90.f, 0.f});
    Frames(60);
    EXPECT_NEAR(Head().x, 0.f, 1e-3f);
    EXPECT_NEAR(Head().y, 0.f, 1e-3f);
    EXPECT_GT(Head().z, 4.f);
}
