#include <gtest/gtest.h>
#include <functional>
#include "engine/render/Render.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;

namespace {

class RenderSystemTest : public WyrmTest::EngineFixture {
protected:
    RenderSystemTest() {
        render_ = rt().AddSystem(RenderSystem::CreateNull(320, 200));
        auto* cam = Make("Camera");
        cam->transform()->SetPosition({0, 0, -10});
        camera_ = cam->AddComponent<Camera>();
    }
    MeshRenderer* Thing(Vector3 pos, std::shared_ptr<Material> m, int layer = 0) {
        auto* go = Make("Thing");
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetMesh(Mesh::Box());
        auto* r = go->AddComponent<MeshRenderer>();
        if (m) r->SetMaterial(m);
        return r;
    }
    RenderSystem* render_;
    Camera* camera_;
};

TEST_F(RenderSystemTest, NullBackendCapturesABlankFrameOfTheScreenSize) {
    Thing({0, 0, 0}, nullptr);
    Frames(1);
    EXPECT_STREQ(render_->backendName(), "null");
    auto shot = render_->CaptureScreen();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 320);
    EXPECT_EQ(shot->height(), 200);
    EXPECT_EQ(shot->format(), TextureFormat::RGB8);
    EXPECT_TRUE(std::all_of(shot->pixels().begin(), shot->pixels().end(), [](uint8_t v) { return v == 0; }));
    render_->Resize(64, 48);
    EXPECT_EQ(render_->CaptureScreen()->width(), 64);
    EXPECT_EQ(camera_->pixelHeight(), 48);
}

TEST_F(RenderSystemTest, FrameKeepsWhatTheCameraSeesInDrawingOrder) {
    auto glass = std::make_shared<Material>("Glass");
    glass->transparent = true;
    auto* nearSolid = Thing({0, 0, 0}, nullptr);
    auto* farSolid = Thing({0, 0, 20}, nullptr);
    auto* nearGlass = Thing({1, 0, 2}, glass);
    auto* farGlass = Thing({-1, 0, 30}, glass);
    Thing({0, 0, -30}, nullptr);   // behind the camera
    Thing({500, 0, 0}, nullptr);   // far off to the side
    Thing({0, 1, 5}, nullptr, 7);  // on a layer the camera does not draw
    Thing({0, -1, 5}, nullptr)->SetEnabled(false);
    camera_->cullingMask = ~(1u << 7);

    FrameData f = render_->BuildFrame();
    ASSERT_EQ(f.passes.size(), 1u);
    const CameraPass& p = f.passes[0];
    auto meshOf = [](MeshRenderer* r) { return r->GetComponent<MeshFilter>()->mesh; };
    ASSERT_EQ(p.opaque.size(), 2u);
    EXPECT_EQ(p.opaque[0].mesh, meshOf(nearSolid));  // front to back
    EXPECT_EQ(p.opaque[1].mesh, meshOf(farSolid));
    ASSERT_EQ(p.transparent.size(), 2u);
    EXPECT_EQ(p.transparent[0].mesh, meshOf(farGlass));  // back to front
    EXPECT_EQ(p.transparent[1].mesh, meshOf(nearGlass));
    EXPECT_EQ(p.transparent[0].material, glass.get());

    Frames(1);
    EXPECT_EQ(render_->stats().cameras, 1);
    EXPECT_EQ(render_->stats().drawCalls, 4);
    EXPECT_EQ(render_->stats().triangles, 4u * 12u);
}

// Render lists belong to their runtime: two runtimes stepped in turns draw only their own
// cameras and renderers, and one going away leaves the other's lists as they were.
TEST_F(RenderSystemTest, TwoRuntimesSideBySideDrawOnlyTheirOwnObjects) {
    Thing({0, 0, 0}, nullptr);
    auto other = std::make_unique<Runtime>();  // current from here
    auto* otherRender = other->AddSystem(RenderSystem::CreateNull(320, 200));
    auto* otherCam = GameObject::Create("OtherCamera");
    otherCam->transform()->SetPosition({0, 0, -10});
    otherCam->AddComponent<Camera>();
    for (float x : {-2.f, 0.f, 2.f}) {
        auto* go = GameObject::Create("OtherThing");
        go->transform()->SetPosition({x, 0, 0});
        go->AddComponent<MeshFilter>()->SetMesh(Mesh::Box());
        go->AddComponent<MeshRenderer>();
    }
    for (int i = 0; i < 2; ++i) {
        other->Step(kFrame);
        rt().Step(kFrame);
    }
    EXPECT_EQ(render_->stats().cameras, 1);
    EXPECT_EQ(render_->stats().drawCalls, 1);
    EXPECT_EQ(otherRender->stats().cameras, 1);
    EXPECT_EQ(otherRender->stats().drawCalls, 3);
    EXPECT_EQ(Camera::main(), otherCam->GetComponent<Camera>());  // the current one's
    rt().MakeCurrent();
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    EXPECT_EQ(Camera::main(), camera_);

    other.reset();
    Frames(1);
    EXPECT_EQ(render_->stats().drawCalls, 1);
    EXPECT_EQ(Camera::main(), camera_);
}

// Opaque things of one mesh and material are one draw whose instances run nearest first, the
// draws in the order of their nearest instance; a material of its own is a draw of its own.
// Neighbouring unlit transparent things merge into one draw of world-space triangles that carry
// their colours; a lit one between them keeps the order back to front.
TEST_F(RenderSystemTest, DrawsShareMeshAndMaterialAndKeepTheirOrder) {
    auto box = Mesh::Box();
    auto solid = std::make_shared<Material>("Solid"), other = std::make_shared<Material>("Other");
    auto placed = [&](Vector3 pos, std::shared_ptr<Material> m) {
        MeshRenderer* r = Thing(pos, std::move(m));
        r->GetComponent<MeshFilter>()->SetMesh(box);
        return r;
    };
    placed({0, 0, 9}, solid);
    placed({0, 0, 1}, solid);
    placed({0, 0, 5}, solid);
    placed({1, 0, 3}, other);
    auto label = [](const char* name, Color c) {
        auto m = std::make_shared<Material>(name, c, ShaderKind::Unlit);
        m->transparent = true;
        return m;
    };
    auto red = label("Red", Color(1, 0, 0, 0.5f)), blue = label("Blue", Color(0, 0, 1, 0.5f));
    auto litGlass = std::make_shared<Material>("Glass", Color(1, 1, 1, 0.5f));
    litGlass->transparent = true;
    Thing({0, 1, 30}, red);
    Thing({0, 1, 28}, blue);
    Thing({0, 1, 20}, litGlass);
    Thing({0, 1, 12}, red);

    FrameData f = render_->BuildFrame();
    const CameraPass& p = f.passes[0];
    ASSERT_EQ(p.opaque.size(), 2u);
    EXPECT_EQ(p.opaque[0].material, solid.get());
    ASSERT_EQ(p.opaque[0].instanceCount, 3u);
    std::vector<float> zs;
    for (uint32_t i = 0; i < 3; ++i) zs.push_back(p.instances[p.opaque[0].firstInstance + i].model[3].z);
    EXPECT_EQ(zs, (std::vector<float>{1, 5, 9}));
    EXPECT_EQ(p.opaque[1].material, other.get());
    EXPECT_EQ(p.opaque[1].instanceCount, 1u);

    ASSERT_EQ(p.transparent.size(), 3u);
    EXPECT_TRUE(p.transparent[0].merged);  // the two far labels
    EXPECT_EQ(p.transparent[0].indexCount, 2u * 36u);
    EXPECT_FALSE(p.transparent[1].merged);
    EXPECT_EQ(p.transparent[1].material, litGlass.get());
    EXPECT_TRUE(p.transparent[2].merged);
    const MergedVertex& far = p.merged.vertices[p.merged.indices[p.transparent[0].firstIndex]];
    EXPECT_EQ(far.color[0], 255);  // red, baked in
    EXPECT_EQ(far.color[2], 0);
    EXPECT_NEAR(far.position.z, 30.f, 0.51f);

    // Merged triangles follow a material's change (a label fading) as a draw of its own would.
    red->color = Color(0, 1, 0, 0.25f);
    FrameData again = render_->BuildFrame();
    const CameraPass& q = again.passes[0];
    const MergedVertex& faded = q.merged.vertices[q.merged.indices[q.transparent[0].firstIndex]];
    EXPECT_EQ(faded.color[1], 255);
    EXPECT_EQ(faded.color[3], 64);

    Frames(1);
    EXPECT_EQ(render_->stats().drawCalls, 5);
    EXPECT_EQ(render_->stats().triangles, 8u * 12u);
}

// A merged label kept from the last frame is drawn as it now is after whatever changed it.
TEST_F(RenderSystemTest, AMergedLabelFollowsWhatChangedIt) {
    struct Case {
        const char* name;
        std::function<void(MeshRenderer&)> change;
    };
    const Case cases[] = {
        {"moved",
         [](MeshRenderer& r) {
             r.transform()->SetPosition({1, 2, 20});
         }},
        {"turned", [](MeshRenderer& r) { r.transform()->SetRotation(Quaternion(Vector3(0, 0.5f, 0))); }},
        {"its mesh edited",
         [](MeshRenderer& r) {
             Mesh& m = *r.GetComponent<MeshFilter>()->mesh;
             for (Vector3& v : m.vertices) v *= 2.f;
             m.MarkChanged();
         }},
        {"its mesh freed and another made",
         [](MeshRenderer& r) {
             r.GetComponent<MeshFilter>()->SetMesh(Mesh::Box({3, 1, 1}));
         }},
        {"disabled and enabled, moved between",
         [](MeshRenderer& r) {
             r.SetEnabled(false);
             r.transform()->SetPosition({-1, 0, 15});
             r.SetEnabled(true);
         }},
    };
    auto label = std::make_shared<Material>("Label", Color(1, 0, 0, 0.5f), ShaderKind::Unlit);
    label->transparent = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer* r = Thing({0, 0, 20}, label);
        MeshRenderer* farther = Thing({0, 0, 25}, label);  // merged with it, drawn first
        Frames(2);
        c.change(*r);
        Frames(1);
        FrameData f = render_->BuildFrame();
        const CameraPass& p = f.passes[0];
        ASSERT_EQ(p.transparent.size(), 1u);
        ASSERT_TRUE(p.transparent[0].merged);
        const Mesh& mesh = *r->GetComponent<MeshFilter>()->mesh;
        const Matrix4x4 model = r->transform()->drawnMatrix();
        const std::vector<uint32_t>& tris = mesh.submeshes[0];
        ASSERT_EQ(p.transparent[0].indexCount, 36u + uint32_t(tris.size()));
        for (size_t i = 0; i < tris.size(); ++i) {
            const MergedVertex& v = p.merged.vertices[p.merged.indices[p.transparent[0].firstIndex + 36u + i]];
            EXPECT_EQ(v.position, Vector3(model * Vector4(mesh.vertices[tris[i]], 1.f))) << i;
            EXPECT_EQ(v.color[0], 255);
        }
        Destroy(r->gameObject());
        Destroy(farther->gameObject());
        Frames(1);
    }
}

TEST_F(RenderSystemTest, EachSubMeshGetsItsMaterialAndTheLastServesTheRest) {
    auto mesh = std::make_shared<Mesh>("Three");
    mesh->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh->submeshes = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
    mesh->MarkChanged();
    auto* r = Thing({0, 0, 0}, nullptr);
    r->GetComponent<MeshFilter>()->SetMesh(mesh);
    auto a = std::make_shared<Material>("A"), b = std::make_shared<Material>("B");
    r->materials = {a, b};
    FrameData f = render_->BuildFrame();
    ASSERT_EQ(f.passes[0].opaque.size(), 3u);
    std::vector<const Material*> got;
    for (auto& d : f.passes[0].opaque) got.push_back(d.material);
    std::sort(got.begin(), got.end());
    std::vector<const Material*> want = {a.get(), b.get(), b.get()};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

TEST_F(RenderSystemTest, CamerasDrawTargetsFirstThenByDepth) {
    camera_->depth = 5;
    auto* second = Make("Second")->AddComponent<Camera>();
    second->depth = -1;
    second->clearFlags = CameraClearFlags::Depth;
    auto* showcase = Make("Showcase")->AddComponent<Camera>();
    showcase->depth = 10;
    showcase->targetTexture = std::make_shared<Texture>(64, 64);
    FrameData f = render_->BuildFrame();
    ASSERT_EQ(f.passes.size(), 3u);
    EXPECT_EQ(f.passes[0].target, showcase->targetTexture);
    EXPECT_TRUE(showcase->targetTexture->isRenderTarget);
    EXPECT_EQ(f.passes[1].clear, CameraClearFlags::Depth);
    EXPECT_EQ(f.passes[2].target, nullptr);
    EXPECT_EQ(f.passes[2].viewportW, 320);
}

// A camera drawn only when its texture is shown: once at the start, then in the frames whose
// overlay or a visible material samples the texture.
TEST_F(RenderSystemTest, ACameraDrawnOnlyWhenShownFollowsWhatShowsItsTexture) {
    auto* showcase = Make("Showcase")->AddComponent<Camera>();
    showcase->targetTexture = std::make_shared<Texture>(64, 64);
    showcase->drawOnlyWhenShown = true;
    bool overlayShows = false;
    render_->AddOverlay({0, [&](UiDrawData& out, int, int) {
                             const Vector2 p[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                             if (overlayShows) out.AddQuad(showcase->targetTexture, p, p, Color::White());
                         }});
    MeshRenderer* screen = Thing({0, 0, 0}, nullptr);
    auto screenMaterial = std::make_shared<Material>("Screen");
    struct Step {
        const char* what;
        bool overlay, material;
        int cameras;
    } steps[] = {
        {"the first frame fills it", false, false, 2},
        {"not shown", false, false, 1},
        {"shown by the overlay", true, false, 2},
        {"shown by a material", false, true, 2},
        {"hidden again", false, false, 1},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        overlayShows = st.overlay;
        screenMaterial->mainTexture = st.material ? showcase->targetTexture : nullptr;
        screen->SetMaterial(screenMaterial);
        Frames(1);
        EXPECT_EQ(render_->stats().cameras, st.cameras);
    }
}

TEST_F(RenderSystemTest, OverlaySourcesDrawInOrderAndMayRemoveThemselves) {
    std::vector<int> calls;
    int selfId = 0;
    render_->AddOverlay({10, [&](UiDrawData&, int, int) { calls.push_back(10); }});
    selfId = render_->AddOverlay({-5, [&](UiDrawData&, int w, int h) {
                                      calls.push_back(-5);
                                      EXPECT_EQ(w, 320);
                                      EXPECT_EQ(h, 200);
                                      render_->RemoveOverlay(selfId);
                                  }});
    render_->AddOverlay({0, [&](UiDrawData& out, int, int) {
                             calls.push_back(0);
                             const Vector2 p[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                             out.AddQuad(nullptr, p, p, Color::White());
                         }});
    Frames(1);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<int>{-5, 0, 10, 0, 10}));
    EXPECT_EQ(render_->stats().overlayBatches, 1);
}

TEST_F(RenderSystemTest, RendererWorldBoundsEncloseTheTransformedMesh) {
    struct Case {
        Vector3 parentPos, parentScale, localPos, euler, scale;
        Vector3 wantCenter, wantExtents;
    } cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0.5f, 1.f, 1.5f}},
        {{0, 0, 0}, {1, 1, 1}, {3, -1, 2}, {0, 0, 0}, {2, 1, 1}, {3, -1, 2}, {1.f, 1.f, 1.5f}},
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 0}, {1.5f, 1.f, 0.5f}},
        {{0, 0, 0},
         {1, 1, 1},
         {0, 0, 0},
         {0, 45, 0},
         {1, 1, 1},
         {0, 0, 0},
         {2.f * std::sqrt(0.5f), 1.f, 2.f * std::sqrt(0.5f)}},
        {{10, 0, 0}, {2, 2, 2}, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {12, 0, 0}, {1.f, 2.f, 3.f}},
    };
    auto mesh = Mesh::Box({1, 2, 3});
    for (const auto& c : cases) {
        auto* parent = GameObject::Create("Parent");
        parent->transform()->SetPosition(c.parentPos);
        parent->transform()->SetLocalScale(c.parentScale);
        auto* go = GameObject::Create("Box", parent->transform());
        go->transform()->SetLocalPosition(c.localPos);
        go->transform()->SetEulerAngles(c.euler);
        go->transform()->SetLocalScale(c.scale);
        go->AddComponent<MeshFilter>()->SetMesh(mesh);
        Bounds b = go->AddComponent<MeshRenderer>()->worldBounds();
        EXPECT_TRUE(Approximately(b.center, c.wantCenter, 1e-4f));
        EXPECT_TRUE(Approximately(b.extents, c.wantExtents, 1e-4f))
            << b.extents.x << " " << b.extents.y << " " << b.extents.z;
        DestroyImmediate(parent);
    }
}

TEST(UiDrawDataTest, OnlyAnOpaqueUntexturedUprightQuadOverTheWholeScreenCoversIt) {
    constexpr int kW = 320, kH = 200;
    struct Case {
        const char* name;
        Vector2 p[4];
        float alpha;
        bool textured, clipped, covers;
    };
    const Case cases[] = {
        {"whole screen", {{0, 0}, {320, 0}, {320, 200}, {0, 200}}, 1.f, false, false, true},
        {"larger than the screen", {{-20, -20}, {340, -20}, {340, 220}, {-20, 220}}, 1.f, false, false, true},
        {"translucent", {{0, 0}, {320, 0}, {320, 200}, {0, 200}}, 0.99f, false, false, false},
        {"textured", {{0, 0}, {320, 0}, {320, 200}, {0, 200}}, 1.f, true, false, false},
        {"clipped", {{0, 0}, {320, 0}, {320, 200}, {0, 200}}, 1.f, false, true, false},
        {"a pixel short", {{0, 0}, {319, 0}, {319, 200}, {0, 200}}, 1.f, false, false, false},
        {"slanted", {{-10, 0}, {330, -10}, {340, 210}, {0, 220}}, 1.f, false, false, false},
        {"folded onto one triangle", {{0, 0}, {320, 0}, {320, 200}, {320, 0}}, 1.f, false, false, false},
    };
    auto tex = std::make_shared<Texture>(1, 1, TextureFormat::RGBA8, "T");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiDrawData d;
        const Vector2 uv[4] = {};
        UiBatch clip;
        clip.hasClip = true;
        clip.clipW = kW;
        clip.clipH = kH;
        // A small quad first, in a batch of its own, so the cover is not the first quad drawn.
        const Vector2 small[4] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
        d.AddQuad(tex, small, uv, Color::White());
        d.AddQuad(c.textured ? tex : nullptr, c.p, uv, Color(0.5f, 0.2f, 0.9f, c.alpha), false,
                  c.clipped ? &clip : nullptr);
        EXPECT_EQ(d.CoversScreen(kW, kH), c.covers);
    }
}

}  // namespace
