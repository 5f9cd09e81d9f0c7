#include <gtest/gtest.h>
#include <algorithm>
#include "content/SnakeBodyContent.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/spline/Splines.hpp"
#include "game/snake/SnakeBody.hpp"
#include "game/snake/SnakeBodyTiling.hpp"
#include "support/EngineFixture.hpp"

namespace {
using namespace Engine;
using Wyrmpath::SnakeBody;
using Wyrmpath::SnakeBodyTiling;

constexpr float kSpacing = 0.5f;

// Records the contacts that reach its object.
class ContactProbe : public Component {
public:
    std::vector<Ref<Collider>> triggers, collisions;
    void OnTriggerEnter(Collider& other) override { triggers.emplace_back(&other); }
    void OnCollisionEnter(const Collision& c) override { collisions.emplace_back(c.collider); }
};

class SnakeBodyTilingTest : public WyrmTest::EngineFixture {
protected:
    // A straight body of `nodes` nodes running towards -z, lifted to y = 1 above nothing.
    SnakeBodyTiling* MakeBody(int nodes, bool curveSpace = true, bool colliders = true) {
        body_ = Make("SnakeBody");
        body_->SetLayer(9);
        spline_ = body_->AddComponent<Spline>();
        smoother_ = body_->AddComponent<SplineSmoother>();
        for (int i = 0; i < nodes; ++i) spline_->AddNode({0, 1, -kSpacing * float(i)}, Vector3(0.f));
        smoother_->SmoothAll();
        auto* t = body_->AddComponent<SnakeBodyTiling>();
        t->Mesh = Wyrmpath::Content::MakeBodySegmentMesh();
        t->HullMesh = Wyrmpath::Content::MakeBodyHullMesh();
        t->Material = std::make_shared<Material>("body");
        t->UpdateInPlayMode = true;
        t->CurveSpace = curveSpace;
        t->GenerateCollider = colliders;
        Frames(1);
        return t;
    }
    std::vector<GameObject*> Pieces(const SnakeBodyTiling& t) const {
        std::vector<GameObject*> out;
        for (auto& c : t.generated->children())
            if (!c->destroying()) out.push_back(c.get());
        return out;
    }
    GameObject* Piece(const SnakeBodyTiling& t, int i) const {
        Transform* p = t.generated->transform()->Find(SnakeBodyTiling::PieceName(i));
        return p ? p->gameObject() : nullptr;
    }
    // Middle of the bent render mesh (spline space = world space here).
    static Vector3 BentCentre(GameObject* piece) { return piece->GetComponent<MeshFilter>()->Read()->bounds().center; }

    GameObject* body_ = nullptr;
    Spline* spline_ = nullptr;
    SplineSmoother* smoother_ = nullptr;
};

TEST_F(SnakeBodyTilingTest, SixNodesGiveOnePiecePerCurveWithItsIndexAndOnlyTheFirstATrigger) {
    auto* t = MakeBody(6);
    ASSERT_EQ(t->generated->name(), "NodeMesh");
    auto pieces = Pieces(*t);
    ASSERT_EQ(pieces.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        GameObject* p = pieces[size_t(i)];
        EXPECT_EQ(p->name(), "segment " + std::to_string(i) + " mesh");
        EXPECT_EQ(p->GetComponent<SnakeBody>()->Id, i);
        EXPECT_EQ(p->layer(), 9);
        auto* col = p->GetComponent<MeshCollider>();
        EXPECT_EQ(col->isTrigger(), i == 0) << i;
        EXPECT_TRUE(col->enabled());
        auto* rb = p->GetComponent<Rigidbody>();
        EXPECT_TRUE(rb->isKinematic());
        EXPECT_FALSE(rb->useGravity());
        EXPECT_EQ(p->GetComponent<MeshRenderer>()->material(), t->Material);
    }
}

TEST_F(SnakeBodyTilingTest, WithoutCurveSpaceOnePieceCoversTheWholeSpline) {
    auto* t = MakeBody(6, false);
    auto pieces = Pieces(*t);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->name(), "segment 1 mesh");
    EXPECT_EQ(pieces[0]->GetComponent<SnakeBody>()->Id, 0);
    const Bounds b = pieces[0]->GetComponent<MeshFilter>()->Read()->bounds();
    EXPECT_NEAR(b.max().z, 0.f, 0.05f);
    EXPECT_NEAR(b.min().z, -5 * kSpacing, 0.05f);
}

TEST_F(SnakeBodyTilingTest, RemovalsRebuildOnceAtTheNextFrameReusingPiecesByName) {
    auto* t = MakeBody(6);
    Ref<GameObject> p2 = Piece(*t, 2), p3 = Piece(*t, 3);
    spline_->RemoveNodeAt(5);
    spline_->RemoveNodeAt(4);
    EXPECT_EQ(Pieces(*t).size(), 5u) << "nothing happens before the next frame";
    // Had each notification rebuilt at once, piece 3 would already be on its way out and a new
    // one would take its name; rebuilt once, the old piece stays.
    spline_->AddNode({0, 1, -kSpacing * 4}, Vector3(0.f));
    Frames(1);
    auto pieces = Pieces(*t);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_TRUE(p3.alive());
    EXPECT_EQ(Piece(*t, 3), p3.get());
    EXPECT_EQ(Piece(*t, 2), p2.get());

    spline_->RemoveNodeAt(4);
    spline_->RemoveNodeAt(3);
    Frames(1);
    EXPECT_FALSE(p3.alive());
    EXPECT_EQ(Pieces(*t).size(), 2u);
    EXPECT_EQ(Piece(*t, 4), nullptr);
}

TEST_F(SnakeBodyTilingTest, PiecesAndTheirCollidersFollowTheirCurves) {
    auto* t = MakeBody(6);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(BentCentre(Piece(*t, i)).z, -kSpacing * (float(i) + 0.5f), 0.02f) << i;

    // Nodes move without a list change, as the snake's spline copies its segments every frame.
    for (int i = 0; i < 6; ++i) {
        auto& n = spline_->nodes()[size_t(i)];
        n->SetPositionQuiet({0.3f * float(i), 1, n->position().z});
        n->SetUp(Vec3::up);
    }
    smoother_->SmoothAll();
    Frames(2);  // bent after the first frame, seen by the physics step of a later one
    for (int i = 1; i < 5; ++i) {
        GameObject* p = Piece(*t, i);
        EXPECT_NEAR(BentCentre(p).x, 0.3f * (float(i) + 0.5f), 0.03f) << i;
        const Bounds cb = p->GetComponent<MeshCollider>()->bounds();
        EXPECT_NEAR(cb.center.x, 0.3f * (float(i) + 0.5f), 0.05f) << i;
        EXPECT_NEAR(cb.center.z, -kSpacing * (float(i) + 0.5f), 0.05f) << i;
        EXPECT_NEAR(cb.center.y, 1.f, 0.05f) << i;
    }
}

struct DropCase {
    int piece;
    bool colliders;
    bool trigger, collision;
};

class SnakeBodyDropTest : public SnakeBodyTilingTest, public ::testing::WithParamInterface<DropCase> {};

// A ball dropped on a piece: the first piece lets it through as a trigger, the others stop it,
// and without colliders nothing is touched. The piece's index is what a blade reads.
TEST_P(SnakeBodyDropTest, BallDroppedOnAPiece) {
    const DropCase c = GetParam();
    MakeBody(6, true, c.colliders);
    Frames(1);
    GameObject* ball = Make("Ball");
    ball->transform()->SetPosition({0, 1.8f, -kSpacing * (float(c.piece) + 0.5f)});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->SetRadius(0.15f);
    auto* probe = ball->AddComponent<ContactProbe>();
    Seconds(1.0);
    auto idOf = [](const std::vector<Ref<Collider>>& v) {
        return v.empty() || !v[0] ? -1 : v[0]->GetComponent<SnakeBody>()->Id;
    };
    EXPECT_EQ(idOf(probe->triggers), c.trigger ? c.piece : -1);
    EXPECT_EQ(idOf(probe->collisions), c.collision ? c.piece : -1);
    EXPECT_EQ(ball->transform()->position().y > 1.f, c.collision) << "resting on the body";
}

INSTANTIATE_TEST_SUITE_P(Pieces, SnakeBodyDropTest,
                         ::testing::Values(DropCase{0, true, true, false}, DropCase{2, true, false, true},
                                           DropCase{4, true, false, true}, DropCase{2, false, false, false},
                                           DropCase{0, false, false, false}));

TEST_F(SnakeBodyTilingTest, ChangeSkinReplacesEveryPieceInTheSameFrame) {
    auto* t = MakeBody(6);
    std::vector<Ref<GameObject>> old;
    for (GameObject* p : Pieces(*t)) old.emplace_back(p);
    auto mesh = Wyrmpath::Content::MakeBodySegmentMesh(3, 6);
    auto material = std::make_shared<Material>("skin");
    t->ChangeSkin(mesh, material);
    for (auto& o : old) EXPECT_FALSE(o.alive());
    auto pieces = Pieces(*t);
    ASSERT_EQ(pieces.size(), 5u);
    for (GameObject* p : pieces) {
        EXPECT_EQ(p->GetComponent<MeshRenderer>()->material(), material);
        EXPECT_EQ(p->GetComponent<MeshBender>()->source().mesh(), mesh);
    }
    Frames(1);
    for (GameObject* p : Pieces(*t)) EXPECT_EQ(p->GetComponent<MeshFilter>()->Read()->vertexCount(), mesh->vertexCount());
}

TEST_F(SnakeBodyTilingTest, WithoutUpdateInPlayModeOnlyChangeSkinRebuilds) {
    auto* t = MakeBody(4);
    t->UpdateInPlayMode = false;
    spline_->AddNode({0, 1, -kSpacing * 4}, Vector3(0.f));
    Frames(1);
    EXPECT_EQ(Pieces(*t).size(), 3u);
    t->ChangeSkin(t->Mesh, t->Material);
    EXPECT_EQ(Pieces(*t).size(), 4u);
}

TEST_F(SnakeBodyTilingTest, EnablingAgainStartsFromAnEmptyContainerAndADestroyedBodyStopsListening) {
    auto* t = MakeBody(6);
    Ref<GameObject> first = Piece(*t, 0);
    t->SetEnabled(false);
    t->SetEnabled(true);
    Frames(1);
    EXPECT_FALSE(first.alive());
    EXPECT_EQ(Pieces(*t).size(), 5u);
    EXPECT_EQ(body_->transform()->childCount(), 1) << "one NodeMesh container";

    DestroyImmediate(t);
    spline_->RemoveNodeAt(5);  // must not reach the destroyed component
    Frames(1);
}

}  // namespace
