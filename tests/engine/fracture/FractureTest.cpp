#include <vector>
#include "engine/fracture/Fracture.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

namespace {

class FractureTest : public EngineFixture {
protected:
    // No vertex outside the plane of any face (faces too small to have a trustworthy normal
    // are left out), within a tolerance relative to the piece's size.
    static bool IsConvex(const Mesh& m) {
        Vector3 size = m.bounds().size();
        float scale = std::max({size.x, size.y, size.z});
        for (auto& s : m.submeshes)
            for (size_t k = 0; k + 2 < s.size(); k += 3) {
                Vector3 a = m.vertices[s[k]], b = m.vertices[s[k + 1]], c = m.vertices[s[k + 2]];
                Vector3 n = glm::cross(b - a, c - a);
                if (glm::length(n) < 1e-3f * scale * scale) continue;
                n = glm::normalize(n);
                for (auto& v : m.vertices)
                    if (glm::dot(v - a, n) > 1e-3f * scale) return false;
            }
        return true;
    }
    // A box leaning over and stretched: convex, with faces at odd angles.
    static std::shared_ptr<Mesh> Slanted() {
        auto m = Mesh::Box({1, 2, 0.5f});
        Quaternion q = Euler(20, 35, 10);
        for (auto& v : m->vertices) v = q * v;
        for (auto& n : m->normals) n = q * n;
        m->MarkChanged();
        return m;
    }
    static float TotalVolume(const std::vector<Mesh>& pieces) {
        float v = 0.f;
        for (auto& p : pieces) v += MeshVolume(p);
        return v;
    }
    // Two unit boxes side by side along x, apart: one mesh in two parts.
    static std::shared_ptr<Mesh> TwoBoxes() {
        auto m = Mesh::Box();
        auto other = Mesh::Box();
        uint32_t base = uint32_t(m->vertices.size());
        for (auto& v : other->vertices) m->vertices.push_back(v + Vector3(3, 0, 0));
        m->normals.insert(m->normals.end(), other->normals.begin(), other->normals.end());
        m->uv.insert(m->uv.end(), other->uv.begin(), other->uv.end());
        for (uint32_t i : other->submeshes[0]) m->submeshes[0].push_back(i + base);
        m->MarkChanged();
        return m;
    }
};

TEST_F(FractureTest, PiecesAreConvexKeepTheVolumeAndCarryCutFacesOnSubmeshOne) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        int count;
    };
    const Case cases[] = {
        {"box", Mesh::Box({2, 1, 3}), 8},
        {"sphere", Mesh::Sphere(1.f, 16, 12), 12},
        {"slanted box", Slanted(), 5},
    };
    for (const Case& c : cases) {
        FractureOptions opt;
        opt.fragmentCount = c.count;
        auto pieces = Fracture::FractureMesh(*c.mesh, opt, rt().random());
        ASSERT_EQ(int(pieces.size()), c.count) << c.name;
        float source = MeshVolume(*c.mesh);
        EXPECT_NEAR(TotalVolume(pieces), source, 1e-3f * source) << c.name;
        float outside = 0.f;
        for (auto& p : pieces) {
            EXPECT_EQ(p.subMeshCount(), 2) << c.name;
            EXPECT_GT(SubmeshArea(p, 1), 0.f) << c.name;
            EXPECT_GT(MeshVolume(p), 0.f) << c.name;
            EXPECT_TRUE(IsConvex(p)) << c.name;
            EXPECT_EQ(p.normals.size(), p.vertices.size());
            EXPECT_EQ(p.uv.size(), p.vertices.size());
            outside += SubmeshArea(p, 0);
        }
        // The source's surface ends up on sub-mesh 0 in full; cut faces never join it.
        EXPECT_NEAR(outside, SubmeshArea(*c.mesh, 0), 1e-3f * outside) << c.name;
    }
}

TEST_F(FractureTest, CutsFollowTheAllowedAxesAndTheSeed) {
    FractureOptions opt;
    opt.fragmentCount = 4;
    opt.xAxis = opt.zAxis = false;  // horizontal cuts only: slabs
    auto pieces = Fracture::FractureMesh(*Mesh::Box(), opt, rt().random());
    ASSERT_EQ(pieces.size(), 4u);
    for (auto& p : pieces) {
        EXPECT_NEAR(p.bounds().size().x, 1.f, 1e-5f);
        EXPECT_NEAR(p.bounds().size().z, 1.f, 1e-5f);
        EXPECT_LT(p.bounds().size().y, 1.f);
    }
    RandomSource a(7), b(7);
    opt = {};
    opt.fragmentCount = 6;
    auto first = Fracture::FractureMesh(*Mesh::Box(), opt, a);
    auto again = Fracture::FractureMesh(*Mesh::Box(), opt, b);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].vertices, again[i].vertices);
}

TEST_F(FractureTest, FloatingPartsBecomePiecesOfTheirOwnWhenAsked) {
    auto mesh = TwoBoxes();
    EXPECT_FALSE(IsConvex(*mesh));
    FractureOptions opt;
    opt.fragmentCount = 2;
    opt.xAxis = opt.zAxis = false;  // one horizontal cut through both boxes
    RandomSource r1(3), r2(3);
    EXPECT_EQ(Fracture::FractureMesh(*mesh, opt, r1).size(), 2u);
    opt.detectFloatingFragments = true;
    auto pieces = Fracture::FractureMesh(*mesh, opt, r2);
    EXPECT_EQ(pieces.size(), 4u);
    EXPECT_NEAR(TotalVolume(pieces), 2.f, 1e-3f);
}

class FractureObjectTest : public FractureTest {
protected:
    std::shared_ptr<Material> stone = std::make_shared<Material>("stone");
    std::shared_ptr<Material> inside = std::make_shared<Material>("inside");
    GameObject* source = nullptr;
    GameObject* root = nullptr;
    Prefab fragment = rt().resources().RegisterTemplate("Test/Fragment", [](GameObject& g) {
        g.SetTag("Fragment");
        g.AddComponent<MeshFilter>();
    });
    FractureOptions opt;
    FractureObjectTest() {
        source = Make("Tower");
        source->transform()->SetPosition({5, 1, 2});
        source->transform()->SetEulerAngles({0, 30, 0});
        source->transform()->SetLocalScale({2, 2, 2});
        source->AddComponent<MeshFilter>()->mesh = Mesh::Box({1, 2, 1});
        source->AddComponent<MeshRenderer>()->SetMaterial(stone);
        root = Make("Fragments");
        opt.fragmentCount = 6;
        opt.insideMaterial = inside;
    }
    // World-space volume of a fragment (uniform scale).
    static float WorldVolume(GameObject* g) {
        float s = g->transform()->lossyScale().x;
        return MeshVolume(*g->GetComponent<MeshFilter>()->mesh) * s * s * s;
    }
    void ExpectFragmentsCoverTheSource(const std::vector<GameObject*>& made) {
        ASSERT_EQ(made.size(), 6u);
        Bounds world = source->GetComponent<MeshRenderer>()->worldBounds();
        float volume = 0.f;
        Bounds all{made[0]->transform()->position(), Vector3(0.f)};
        for (GameObject* g : made) {
            EXPECT_EQ(g->transform()->parent(), root->transform());
            EXPECT_EQ(g->tag(), "Fragment");
            auto* r = g->GetComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->materials, (std::vector<std::shared_ptr<Material>>{stone, inside}));
            volume += WorldVolume(g);
            for (auto& v : g->GetComponent<MeshFilter>()->mesh->vertices)
                all.Encapsulate(g->transform()->TransformPoint(v));
        }
        EXPECT_NEAR(volume, 16.f, 0.02f);  // 1 x 2 x 1 scaled by 2
        EXPECT_TRUE(Approximately(all.min(), world.min(), 1e-3f));
        EXPECT_TRUE(Approximately(all.max(), world.max(), 1e-3f));
    }
};

TEST_F(FractureObjectTest, AtOnceMakesOneCloneOfTheTemplatePerPieceWhereThePieceIs) {
    auto made = Fracture::FractureObject(source, opt, fragment, root->transform());
    ExpectFragmentsCoverTheSource(made);
    EXPECT_TRUE(source->activeSelf());  // hiding the source is the caller's choice
}

TEST_F(FractureObjectTest, SpreadOverFramesItCallsBackOnceWithTheClones) {
    struct Owner : Component {};
    auto* owner = Make("Owner")->AddComponent<Owner>();
    int calls = 0;
    std::vector<GameObject*> made;
    owner->StartCoroutine(Fracture::FractureAsync(source, opt, fragment, root->transform(),
                                                  [&](const std::vector<GameObject*>& m) {
                                                      ++calls;
                                                      made = m;
                                                  }));
    Frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(root->transform()->childCount(), 0);
    Frames(10);
    EXPECT_EQ(calls, 1);
    ExpectFragmentsCoverTheSource(made);
}

TEST_F(FractureObjectTest, WithoutAMeshOrWithADeadSourceNothingIsMade) {
    GameObject* bare = Make("Bare");
    bare->AddComponent<MeshFilter>();
    EXPECT_TRUE(Fracture::FractureObject(bare, opt, fragment, root->transform()).empty());

    struct Owner : Component {};
    auto* owner = Make("Owner")->AddComponent<Owner>();
    bool called = false;
    owner->StartCoroutine(Fracture::FractureAsync(source, opt, fragment, root->transform(),
                                                  [&](const std::vector<GameObject*>&) { called = true; }));
    Frames(1);
    DestroyImmediate(source);
    Frames(10);
    EXPECT_FALSE(called);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

}  // namespace
