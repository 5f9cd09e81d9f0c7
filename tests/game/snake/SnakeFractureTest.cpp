#include <gtest/gtest.h>
#include "engine/physics/Physics.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/snake/SnakeFracture.hpp"
#include "support/EngineFixture.hpp"

namespace {
using namespace Engine;
using Wyrmpath::SnakeFracture;

class SnakeFractureTest : public WyrmTest::EngineFixture {
protected:
    // A box model under a level object, turned and placed away from the origin.
    SnakeFracture* MakeModel(bool withMesh = true) {
        level_ = Make("Level");
        level_->transform()->SetPosition({0, 0, 20});
        model_ = Make("Tower", level_->transform());
        model_->SetTag("Obstacle");
        model_->transform()->SetLocalPosition({1, 2, 3});
        model_->transform()->SetLocalEulerAngles({0, 30, 0});
        if (withMesh) model_->AddComponent<MeshFilter>()->SetMesh(Mesh::Box({2, 4, 2}));
        model_->AddComponent<MeshRenderer>()->SetMaterial(outside_);
        auto* f = model_->AddComponent<SnakeFracture>();
        f->fractureOptions.fragmentCount = 4;
        f->fractureOptions.insideMaterial = inside_;
        f->callbackOptions.onCompleted.AddListener([this] { ++completed_; });
        return f;
    }
    static std::vector<GameObject*> Fragments(const GameObject* root) {
        std::vector<GameObject*> out;
        for (auto& c : root->children()) out.push_back(c.get());
        return out;
    }

    GameObject* level_ = nullptr;
    GameObject* model_ = nullptr;
    std::shared_ptr<Material> outside_ = std::make_shared<Material>("stone");
    std::shared_ptr<Material> inside_ = std::make_shared<Material>("inside");
    int completed_ = 0;
};

TEST_F(SnakeFractureTest, AModelWithoutAMeshIsLeftAlone) {
    auto* f = MakeModel(false);
    f->ComputeFracture();
    EXPECT_FALSE(f->fragmentRoot);
    EXPECT_EQ(level_->transform()->childCount(), 1);
    EXPECT_TRUE(model_->activeSelf());
    EXPECT_EQ(completed_, 0);
}

TEST_F(SnakeFractureTest, ImmediateBreakMakesARootBesideTheModelAndMovesFragmentsToLayer12) {
    auto* f = MakeModel();
    f->ComputeFracture();
    GameObject* root = f->fragmentRoot.get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "TowerFragments");
    EXPECT_EQ(root->transform()->parent(), level_->transform());
    EXPECT_TRUE(Approximately(root->transform()->position(), model_->transform()->position()));
    EXPECT_TRUE(Approximately(root->transform()->rotation(), model_->transform()->rotation()));
    EXPECT_EQ(root->transform()->localScale(), Vector3(1.f));
    EXPECT_EQ(root->layer(), 12);
    auto frags = Fragments(root);
    ASSERT_EQ(frags.size(), 4u);
    for (GameObject* g : frags) {
        EXPECT_EQ(g->layer(), 12);
        EXPECT_EQ(g->tag(), "Obstacle");
        auto* r = g->GetComponent<MeshRenderer>();
        ASSERT_EQ(r->materials.size(), 2u);
        EXPECT_EQ(r->materials[0], outside_);
        EXPECT_EQ(r->materials[1], inside_);
        EXPECT_FALSE(g->GetComponent<MeshCollider>()->isTrigger());
        auto* rb = g->GetComponent<Rigidbody>();
        EXPECT_TRUE(rb->useGravity());
        EXPECT_FALSE(rb->isKinematic());
        EXPECT_EQ(rb->drag(), 0.f);
        EXPECT_EQ(rb->angularDrag(), 0.f);
        EXPECT_EQ(g->GetComponent<SnakeFracture>(), nullptr) << "refracturing is off";
    }
    EXPECT_FALSE(model_->activeSelf());
    EXPECT_EQ(completed_, 1);

    // The fragments are physical: they fall.
    const float y0 = frags[0]->transform()->position().y;
    Seconds(0.5);
    EXPECT_LT(frags[0]->transform()->position().y, y0 - 0.5f);
}

TEST_F(SnakeFractureTest, AsynchronousBreakCompletesLaterAndKeepsTheTemplatesLayer) {
    auto* f = MakeModel();
    auto* given = Make("Shards");
    f->SetFragmentRoot(given);
    f->fractureOptions.asynchronous = true;
    f->ComputeFracture();
    EXPECT_TRUE(model_->activeSelf());
    EXPECT_EQ(given->transform()->childCount(), 0);
    Frames(10);
    EXPECT_EQ(f->fragmentRoot.get(), given);
    auto frags = Fragments(given);
    ASSERT_EQ(frags.size(), 4u);
    for (GameObject* g : frags) EXPECT_EQ(g->layer(), 0);
    EXPECT_FALSE(model_->activeSelf());
    EXPECT_EQ(completed_, 1);
}

struct DepthCase {
    bool enable;
    int maxCount;
    bool invokeCallbacks;
    bool firstBreakable, secondBreakable;
    int callbacks;  // after breaking the model and one first-generation fragment
};

class SnakeFractureDepthTest : public SnakeFractureTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(SnakeFractureDepthTest, FragmentsBreakAgainUpToTheirDepth) {
    const DepthCase c = GetParam();
    auto* f = MakeModel();
    f->refractureOptions = {c.enable, c.maxCount, c.invokeCallbacks};
    f->ComputeFracture();
    auto first = Fragments(f->fragmentRoot.get());
    ASSERT_FALSE(first.empty());
    auto* child = first[0]->GetComponent<SnakeFracture>();
    ASSERT_EQ(child != nullptr, c.firstBreakable);
    if (child) {
        EXPECT_EQ(child->currentRefractureCount, 1);
        EXPECT_EQ(child->fragmentRoot.get(), f->fragmentRoot.get());
        const size_t before = f->fragmentRoot->transform()->childCount();
        child->ComputeFracture();
        auto all = Fragments(f->fragmentRoot.get());
        ASSERT_GT(all.size(), before);
        auto* grandchild = all.back()->GetComponent<SnakeFracture>();
        EXPECT_EQ(grandchild != nullptr, c.secondBreakable);
        if (grandchild) {
            EXPECT_EQ(grandchild->currentRefractureCount, 2);
        }
        EXPECT_FALSE(first[0]->activeSelf());
    }
    EXPECT_EQ(completed_, c.callbacks);
}

INSTANTIATE_TEST_SUITE_P(Options, SnakeFractureDepthTest,
                         ::testing::Values(DepthCase{false, 2, true, false, false, 1},
                                           DepthCase{true, 1, false, true, false, 1},
                                           DepthCase{true, 1, true, true, false, 2},
                                           DepthCase{true, 2, true, true, true, 2},
                                           DepthCase{true, 0, true, false, false, 1}));

TEST_F(SnakeFractureTest, PrintMeshInfoLogsEveryVertex) {
    auto* f = MakeModel(false);
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{1, -2.5f, 0}, {0.25f, 0, 3}};
    mesh->normals = {{0, 3, 4}, {1, 0, 0}};
    mesh->uv = {{0.5f, 1}, {0, 0.125f}};
    model_->AddComponent<MeshFilter>()->SetMesh(mesh);
    log_.Clear();
    f->PrintMeshInfo();
    std::vector<std::string> got;
    for (auto& l : log_.lines()) got.push_back(l.text);
    const std::vector<std::string> want{
        "Positions", "Vertex 0", "POS | X: 1 Y: -2.5 Z: 0", "NRM | X: 0 Y: 3 Z: 4 LEN: 5", "UV  | U: 0.5 V: 1",
        "",          "Vertex 1", "POS | X: 0.25 Y: 0 Z: 3", "NRM | X: 1 Y: 0 Z: 0 LEN: 1", "UV  | U: 0 V: 0.125",
        ""};
    EXPECT_EQ(got, want);
}

}  // namespace
