#include "PhysicsFixture.hpp"

using namespace Engine;
using namespace WyrmTest;

namespace {

class MoveToTest : public PhysicsFixture {};

struct MoveCase {
    const char* name;
    BodyKind kind;
    float expectedX;  // where a body heading for x = 5 ends, with a wall whose face is at x = 2
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveToWall : public MoveToTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveToWall, DynamicStopsAtTheWallKinematicPassesAndTheTransformWaitsForTheStep) {
    const MoveCase& c = GetParam();
    Body("Wall", BodyKind::Static, {2.5f, 0, 0}, false, {1, 4, 4});
    auto* head = Make("Head");
    auto* rb = head->AddComponent<Rigidbody>();
    rb->SetIsKinematic(c.kind == BodyKind::Kinematic);
    rb->SetUseGravity(false);
    head->AddComponent<SphereCollider>()->SetRadius(0.5f);
    Steps(1);

    rb->MovePosition({5, 0, 0});
    EXPECT_TRUE(Approximately(head->transform()->position(), {0, 0, 0})) << "unchanged until the step";
    Steps(1);
    EXPECT_NEAR(head->transform()->position().x, c.expectedX, 0.02f);
    EXPECT_NEAR(head->transform()->position().y, 0.f, 1e-4f);
}

const MoveCase kMoves[] = {
    {"Dynamic", BodyKind::Dynamic, 1.5f},
    {"Kinematic", BodyKind::Kinematic, 5.f},
};

INSTANTIATE_TEST_SUITE_P(Kinds, MoveToWall, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// Drives its body like the snake's head: one move-to per fixed step, recording the transform.
struct Driver : Component {
    Vector3 step{0, 0, 0.1f};
    std::vector<Vector3> seen;
    void FixedUpdate() override {
        seen.push_back(transform()->position());
        auto* rb = GetComponent<Rigidbody>();
        rb->MovePosition(transform()->position() + step);
    }
};

TEST_F(MoveToTest, HeadSlidesAlongTheGroundAndReadsLastStepsPositionInFixedUpdate) {
    Body("Ground", BodyKind::Static, {0, -0.5f, 0}, false, {10, 1, 40});
    auto* head = Make("Head");
    head->transform()->SetPosition({0, 0.5f, 0});
    head->AddComponent<Rigidbody>();  // gravity on: it rests on the ground while it moves
    head->AddComponent<SphereCollider>();
    auto* d = head->AddComponent<Driver>();
    Frames(1);  // Start
    Steps(50);
    ASSERT_GE(d->seen.size(), 50u);
    for (size_t i = 1; i < d->seen.size(); ++i)
        EXPECT_NEAR(d->seen[i].z - d->seen[i - 1].z, 0.1f, 0.01f) << "step " << i << " not blocked by the ground";
    EXPECT_NEAR(head->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(MoveToTest, KinematicMoveToEntersATriggerOnThatStep) {
    Body("Gate", BodyKind::Static, {0, 0, 3}, true);
    auto* piece = Body("Piece", BodyKind::Kinematic, {0, 0, 0});
    Steps(1);
    piece->GetComponent<Rigidbody>()->MovePosition({0, 0, 3});
    Steps(1);
    EXPECT_EQ(Sorted(Take()), (std::vector<std::string>{"Gate.TriggerEnter(Piece)", "Piece.TriggerEnter(Gate)"}));
}

class RestingTest : public PhysicsFixture {};

struct DropCase {
    const char* name;
    void (*addCollider)(GameObject*);
    float restY;  // centre height on a ground whose top is y = 0
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DropOnGround : public RestingTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropOnGround, ComesToRestOnTopAndTouchesOnce) {
    const DropCase& c = GetParam();
    Body("Ground", BodyKind::Static, {0, -0.5f, 0}, false, {20, 1, 20});
    auto* piece = Make("Piece");
    piece->transform()->SetPosition({0.3f, 3, -0.2f});
    piece->transform()->SetEulerAngles({0, 30, 0});
    auto* rb = piece->AddComponent<Rigidbody>();
    rb->SetDrag(0);
    rb->SetAngularDrag(0);
    c.addCollider(piece);
    Log(piece);
    Steps(200);
    Vector3 p = piece->transform()->position();
    EXPECT_NEAR(p.y, c.restY, 0.05f);
    EXPECT_NEAR(p.x, 0.3f, 0.05f);
    EXPECT_NEAR(p.z, -0.2f, 0.05f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_EQ(Sorted(Take()), (std::vector<std::string>{"Ground.CollisionEnter(Piece)", "Piece.CollisionEnter(Ground)"}));
}

const DropCase kDrops[] = {
    {"Box", [](GameObject* g) { g->AddComponent<BoxCollider>(); }, 0.5f},
    {"Sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(0.25f); }, 0.25f},
    {"ConvexMeshFragment",
     [](GameObject* g) {
         g->AddComponent<MeshCollider>()->SetSharedMesh(Mesh::Box({1, 0.4f, 1}));
     },
     0.2f + 0.02f},  // plus the hull's collision margin
    {"OffCentreMeshFragment",
     [](GameObject* g) {
         // Fragment vertices often sit away from their object's origin.
         auto m = Mesh::Box({0.6f, 0.6f, 0.6f});
         for (auto& v : m->vertices) v += Vector3(0, 0.7f, 0);
         m->MarkChanged();
         g->AddComponent<MeshCollider>()->SetSharedMesh(m);
     },
     -0.4f + 0.02f},
};

INSTANTIATE_TEST_SUITE_P(Shapes, DropOnGround, ::testing::ValuesIn(kDrops),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
