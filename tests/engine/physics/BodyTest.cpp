#include "PhysicsFixture.hpp"
#include "engine/mesh/MeshFilter.hpp"

using namespace Engine;
using namespace WyrmTest;

namespace {

class BodyTest : public PhysicsFixture {};

TEST_F(BodyTest, ColliderAddedBeforeItsBodyJoinsTheBody) {
    // Body pieces are built collider first, then a kinematic body without gravity.
    auto* piece = Make("Piece");
    piece->AddComponent<MeshFilter>()->SetMesh(Mesh::Box(Vector3(1.f)));
    auto* col = piece->AddComponent<MeshCollider>();
    Log(piece);
    auto* rb = piece->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
    Body("Blade", BodyKind::Static, {0.5f, 0, 0}, true);
    EXPECT_EQ(col->attachedRigidbody(), rb);
    Steps(1);
    EXPECT_EQ(Sorted(Take()), (std::vector<std::string>{"Blade.TriggerEnter(Piece)", "Piece.TriggerEnter(Blade)"}));
    DestroyImmediate(rb);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    Steps(2);
    EXPECT_EQ(PhysicsSystem::Get(rt()).touchingPairCount(), 0u) << "two static colliders do not touch";
}

TEST_F(BodyTest, KinematicHoldsItsPlaceAndDynamicFallsAgain) {
    auto* head = Body("Head", BodyKind::Dynamic, {0, 10, 0}, false, Vector3(1.f), true);
    auto* rb = head->GetComponent<Rigidbody>();
    Steps(10);
    float y = head->transform()->position().y;
    EXPECT_LT(y, 10.f);
    rb->SetIsKinematic(true);
    Steps(10);
    EXPECT_FLOAT_EQ(head->transform()->position().y, y);
    head->transform()->SetPosition({0, 20, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(rb->position().y, 20.f) << "a kinematic body follows its transform";
    rb->SetIsKinematic(false);
    rb->SetVelocity({0, 0, 0});
    Steps(10);
    EXPECT_LT(head->transform()->position().y, 20.f);
}

TEST_F(BodyTest, DragSlowsAndConstraintsFreeze) {
    struct Case {
        float drag;
        uint32_t constraints;
        Vector3 expectedVelocity;  // after 1 s from (2, 0, 2) without gravity
    };
    const Case cases[] = {
        {0.f, kFreezeNone, {2, 0, 2}},
        {1.f, kFreezeNone, {2 * std::pow(1.f / 1.02f, 50.f), 0, 2 * std::pow(1.f / 1.02f, 50.f)}},
        {0.f, kFreezePositionX, {0, 0, 2}},
    };
    std::vector<Rigidbody*> bodies;
    float x = 0;
    for (const Case& c : cases) {
        auto* rb = Body("B", BodyKind::Dynamic, {x += 10, 0, 0})->GetComponent<Rigidbody>();
        rb->SetDrag(c.drag);
        rb->SetConstraints(c.constraints);
        rb->SetVelocity({2, 0, 2});
        bodies.push_back(rb);
    }
    Steps(50);
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_TRUE(Approximately(bodies[i]->velocity(), cases[i].expectedVelocity, 1e-3f))
            << "case " << i << ": " << bodies[i]->velocity().x << " " << bodies[i]->velocity().z;
}

}  // namespace
