#include "PhysicsFixture.hpp"
#include "engine/mesh/MeshFilter.hpp"

using namespace Engine;
using namespace WyrmTest;

namespace {

class MeshColliderTest : public PhysicsFixture {
protected:
    // A bent body piece: a box mesh held by the object's MeshFilter, reshaped in place.
    GameObject* Piece(const std::string& name, BodyKind kind, bool trigger, std::shared_ptr<Mesh> mesh) {
        auto* go = Make(name);
        go->AddComponent<MeshFilter>()->SetMesh(mesh);
        if (kind != BodyKind::Static) {
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetIsKinematic(kind == BodyKind::Kinematic);
        }
        go->AddComponent<MeshCollider>()->SetIsTrigger(trigger);
        Log(go);
        return go;
    }
    static void Reshape(Mesh& m, const Vector3& offset, float scale) {
        auto box = Mesh::Box(Vector3(1.f));
        for (size_t i = 0; i < m.vertices.size(); ++i) m.vertices[i] = box->vertices[i] * scale + offset;
        m.MarkChanged();
    }
};

struct RehullCase {
    const char* name;
    BodyKind moving;  // the piece whose mesh changes every step
    bool movingTrigger;
    BodyKind other;
    bool otherTrigger;
    const char* kind;
};
void PrintTo(const RehullCase& c, std::ostream* os) { *os << c.name; }

class RehullEveryStep : public MeshColliderTest, public ::testing::WithParamInterface<RehullCase> {};

TEST_P(RehullEveryStep, KeepsOneContactWhileTouchingAndEndsItWhenTheHullLeaves) {
    const RehullCase& c = GetParam();
    auto mesh = Mesh::Box(Vector3(1.f));
    auto* piece = Piece("Piece", c.moving, c.movingTrigger, mesh);
    if (auto* rb = piece->GetComponent<Rigidbody>()) rb->SetUseGravity(false);
    Body("Other", c.other, {0, 0, 0.9f}, c.otherTrigger);
    std::string kind = c.kind;
    Steps(1);
    EXPECT_EQ(Sorted(Take()),
              (std::vector<std::string>{"Other." + kind + "Enter(Piece)", "Piece." + kind + "Enter(Other)"}));
    for (int i = 0; i < 20; ++i) {
        Reshape(*mesh, {0, 0.01f * float(i % 5), 0}, 1.f + 0.02f * float(i % 3));
        Steps(1);
    }
    EXPECT_TRUE(Take().empty()) << "re-hulling a touching piece reports nothing";
    auto* col = piece->GetComponent<MeshCollider>();
    EXPECT_NEAR(col->bounds().max().y, 0.5f * (1.f + 0.02f * 1.f) + 0.04f, 1e-3f) << "bounds follow the last hull";
    Reshape(*mesh, {0, 0, -5}, 1.f);
    Steps(1);
    EXPECT_EQ(Sorted(Take()),
              (std::vector<std::string>{"Other." + kind + "Exit(Piece)", "Piece." + kind + "Exit(Other)"}));
}

const RehullCase kRehulls[] = {
    // The snake's body pieces against gates and walls.
    {"KinematicPieceInStaticTrigger", BodyKind::Kinematic, false, BodyKind::Static, true, "Trigger"},
    {"KinematicTriggerPieceOnStatic", BodyKind::Kinematic, true, BodyKind::Static, false, "Trigger"},
    // A solid piece a dynamic body is lying against.
    {"StaticPieceUnderDynamicBody", BodyKind::Static, false, BodyKind::Dynamic, false, "Collision"},
};

INSTANTIATE_TEST_SUITE_P(Pairs, RehullEveryStep, ::testing::ValuesIn(kRehulls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshColliderTest, HullFollowsAMeshSwapAndTheObjectsScale) {
    // A piece on a body and a static one (a world object of its own, read without a full sync
    // when nothing about it changed).
    for (BodyKind kind : {BodyKind::Kinematic, BodyKind::Static}) {
        SCOPED_TRACE(kind == BodyKind::Static ? "static" : "kinematic");
        auto* piece = Piece("Piece", kind, false, Mesh::Box(Vector3(1.f)));
        auto* col = piece->GetComponent<MeshCollider>();
        EXPECT_NEAR(col->bounds().extents.x, 0.5f, 1e-4f);
        piece->GetComponent<MeshFilter>()->SetMesh(Mesh::Box({3, 1, 1}));
        EXPECT_NEAR(col->bounds().extents.x, 1.5f, 1e-4f);
        piece->transform()->SetLocalScale({2, 1, 1});
        EXPECT_NEAR(col->bounds().extents.x, 3.f, 1e-4f);
        piece->transform()->SetPosition({5, 0, 0});
        EXPECT_NEAR(col->bounds().center.x, 5.f, 1e-4f) << "bounds follow a move before any step";
        col->SetSharedMesh(Mesh::Box({1, 1, 1}));
        EXPECT_NEAR(col->bounds().extents.x, 1.f, 1e-4f) << "an explicit mesh wins over the filter's";
        piece->GetComponent<MeshFilter>()->SetMesh(nullptr);
        col->SetSharedMesh(nullptr);
        EXPECT_NEAR(col->bounds().extents.x, 0.f, 1e-6f) << "no mesh, no hull";
        EXPECT_TRUE(Physics::OverlapSphere(Vector3(5.f, 0.f, 0.f), 1.f).empty());
        DestroyImmediate(piece);
    }
}

TEST_F(MeshColliderTest, HullTakesTheToldDistinctVerticesOnlyForTheVersionTheyWereToldAt) {
    // A box's 24 vertices on its 8 corners, told as the first vertex of each corner.
    auto mesh = Mesh::Box(Vector3(1.f));
    auto firsts = std::make_shared<std::vector<uint32_t>>();
    for (uint32_t i = 0; i < mesh->vertices.size(); ++i) {
        bool seen = false;
        for (uint32_t j : *firsts) seen = seen || mesh->vertices[j] == mesh->vertices[i];
        if (!seen) firsts->push_back(i);
    }
    ASSERT_EQ(firsts->size(), 8u);
    mesh->TellDistinctVertices(firsts);
    auto* piece = Piece("Piece", BodyKind::Kinematic, false, mesh);
    auto* col = piece->GetComponent<MeshCollider>();
    EXPECT_NEAR(col->bounds().extents.y, 0.5f, 1e-4f);
    // Told one corner, then changed: the list no longer holds and every vertex counts.
    mesh->TellDistinctVertices(std::make_shared<std::vector<uint32_t>>(1, 0u));
    Reshape(*mesh, {0, 0, 0}, 2.f);
    EXPECT_EQ(mesh->distinctVertices(), nullptr);
    EXPECT_NEAR(col->bounds().extents.y, 1.f, 1e-4f);
    EXPECT_NEAR(col->bounds().extents.x, 1.f, 1e-4f);
}

TEST_F(MeshColliderTest, LargeMeshIsReducedToItsHull) {
    auto* piece = Piece("Ball", BodyKind::Static, false, Mesh::Sphere(1.f, 32, 24));
    auto* col = piece->GetComponent<MeshCollider>();
    EXPECT_NEAR(col->bounds().extents.y, 1.f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.f, 0.05f);
}

}  // namespace
