// Renders small scenes offscreen with the OpenGL backend and reads the captured frame back.
// Runs without a display (SDL's offscreen driver over EGL/llvmpipe); skipped only when no GL
// context at all can be made on the machine, and failed then too when WYRM_REQUIRE_GL is set.
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "engine/platform/Window.hpp"
#include "engine/render/GlProgramCache.hpp"
#include "engine/render/Render.hpp"
#include "engine/render/TextMesh3D.hpp"
#include "engine/spline/Splines.hpp"
#include "engine/ui/Ui.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;

namespace {

constexpr int kW = 96, kH = 128;
const Color kClear = Color::Hex(0x3366cc);

testing::AssertionResult Near(const Color& got, const Color& want, float tol = 4.f / 255.f) {
    float d = std::max({std::fabs(got.r - want.r), std::fabs(got.g - want.g), std::fabs(got.b - want.b)});
    if (d <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255
                                       << ") want (" << want.r * 255 << ", " << want.g * 255 << ", " << want.b * 255
                                       << ")";
}

// Pixel at window coordinates (origin bottom-left) of a capture (rows top to bottom).
Color At(const Texture& t, int x, int y) { return t.GetPixel(x, t.height() - 1 - y); }

class RendererGlTest : public WyrmTest::EngineFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        auto rs = RenderSystem::CreateGlOffscreen(kW, kH, GetParam());
        // A context without the renderer is a fault of the renderer, not of the machine.
        for (const auto& l : log_.lines()) ASSERT_EQ(l.text.find("RendererGl: shader"), std::string::npos) << l.text;
        if (!rs && std::getenv("WYRM_REQUIRE_GL"))
            FAIL() << "no OpenGL " << (GetParam() ? "ES 3.0" : "3.3") << " context";
        if (!rs) GTEST_SKIP() << "no OpenGL " << (GetParam() ? "ES 3.0" : "3.3") << " context can be made here";
        render_ = rt().AddSystem(std::move(rs));
        auto& s = render_->settings();
        s.SetAmbient(Color(0.2f, 0.2f, 0.2f));
        s.fog = false;

        auto* cam = Make("Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -5});
        camera_ = cam->AddComponent<Camera>();
        camera_->backgroundColor = kClear;

        auto* sun = Make("Sun");
        sun->transform()->SetRotation(LookRotation(Vec3::forward));  // shines along +z, onto faces looking -z
        light_ = sun->AddComponent<Light>();
        light_->intensity = 0.6f;
    }

    // Invalid GL use shows up as a logged GL error after the frame.
    void TearDown() override {
        if (render_) {
            EXPECT_FALSE(log_.HasErrors()) << (log_.lines().empty() ? "" : log_.lines().back().text);
        }
    }

    GameObject* Box(Color c, Vector3 pos, ShaderKind shader = ShaderKind::Lit, Vector3 size = Vector3(2.f),
                    std::shared_ptr<Mesh> mesh = nullptr) {
        auto* go = Make("Box");
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetMesh(mesh ? mesh : Mesh::Box(size));
        auto mat = std::make_shared<Material>("M", c, shader);
        mat->smoothness = 0.f;
        go->AddComponent<MeshRenderer>()->SetMaterial(mat);
        return go;
    }

    std::shared_ptr<Texture> Frame() {
        Frames(1);
        auto shot = render_->CaptureScreen();
        EXPECT_EQ(shot->width(), kW);
        EXPECT_EQ(shot->height(), kH);
        EXPECT_EQ(shot->format(), TextureFormat::RGB8);
        return shot;
    }

    RenderSystem* render_ = nullptr;
    Camera* camera_ = nullptr;
    Light* light_ = nullptr;
};

void Quad(UiDrawData& out, float x0, float y0, float x1, float y1, Color c, std::shared_ptr<Texture> tex = nullptr,
          const UiBatch* clip = nullptr) {
    const Vector2 p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // Texture rows run top to bottom: v = 0 is the top edge.
    const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    out.AddQuad(tex, p, uv, c, false, clip);
}

TEST_P(RendererGlTest, ClearColourLitMeshAndOverlayQuadLandWhereExpected) {
    Box(Color(1.f, 0.5f, 0.25f), Vec3::zero);
    render_->AddOverlay({0, [](UiDrawData& out, int w, int h) {
                             Quad(out, 4, float(h - 24), 24, float(h - 4), Color(0.f, 1.f, 0.f));
                             // Clipped to its left half: the right half stays clear.
                             UiBatch clip;
                             clip.hasClip = true;
                             clip.clipX = 30;
                             clip.clipY = float(h - 24);
                             clip.clipW = 10;
                             clip.clipH = 20;
                             Quad(out, 30, float(h - 24), 50, float(h - 4), Color(1.f, 1.f, 0.f), nullptr, &clip);
                         }});
    auto shot = Frame();
    EXPECT_TRUE(Near(At(*shot, kW - 2, 1), kClear));
    // Facing the light head-on: colour * (ambient + light).
    EXPECT_TRUE(Near(At(*shot, kW / 2, kH / 2), Color(0.8f, 0.4f, 0.2f)));
    EXPECT_TRUE(Near(At(*shot, 14, kH - 14), Color(0.f, 1.f, 0.f)));
    EXPECT_TRUE(Near(At(*shot, 34, kH - 14), Color(1.f, 1.f, 0.f)));
    EXPECT_TRUE(Near(At(*shot, 46, kH - 14), kClear));
    EXPECT_GT(render_->stats().drawCalls, 0);
}

struct CentreCase {
    const char* name;
    ShaderKind shader;
    float boxZ;
    int layer;
    bool fog;
    Color expect;
};

TEST_P(RendererGlTest, CentrePixelFollowsShadingFogAndCullingMask) {
    const Color base(0.5f, 0.75f, 1.f);
    const Color fog = Color::Hex(0xf0e0d0);
    const CentreCase cases[] = {
        {"lit", ShaderKind::Lit, 0.f, 0, false, Color(0.4f, 0.6f, 0.8f)},
        {"unlit ignores the light", ShaderKind::Unlit, 0.f, 0, false, base},
        {"past the fog's end", ShaderKind::Lit, 60.f, 0, true, fog},
        {"layer outside the mask", ShaderKind::Lit, 0.f, 5, false, kClear},
    };
    render_->settings().fogColor = fog;
    render_->settings().fogStartDistance = 10.f;
    render_->settings().fogEndDistance = 40.f;
    camera_->cullingMask = ~(1u << 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        render_->settings().fog = c.fog;
        auto* box = Box(base, {0, 0, c.boxZ}, c.shader, Vector3(c.boxZ > 0 ? 30.f : 2.f));
        box->SetLayer(c.layer);
        auto shot = Frame();
        EXPECT_TRUE(Near(At(*shot, kW / 2, kH / 2), c.expect));
        DestroyImmediate(box);
    }
}

TEST_P(RendererGlTest, CameraTargetTextureShowsUprightInTheOverlay) {
    // A second camera sees a quad only in the lower half of its view; the overlay shows its texture.
    // One-sided, so drawing it with the wrong winding would cull it.
    auto target = std::make_shared<Texture>(32, 32, TextureFormat::RGBA8, "Showcase");
    auto* rig = Make("ShowcaseCamera");
    rig->transform()->SetPosition({100, 0, -5});
    auto* cam = rig->AddComponent<Camera>();
    cam->targetTexture = target;
    cam->backgroundColor = Color(1.f, 1.f, 1.f);
    Box(Color(0.f, 0.f, 0.f), {100, -1.5f, 0}, ShaderKind::Unlit, {}, Mesh::Quad({8.f, 3.f}));
    render_->AddOverlay({0, [target](UiDrawData& out, int, int) { Quad(out, 0, 0, 64, 64, Color::White(), target); }});
    auto shot = Frame();
    EXPECT_TRUE(Near(At(*shot, 32, 56), Color(1.f, 1.f, 1.f)));  // top of the image: background
    EXPECT_TRUE(Near(At(*shot, 32, 8), Color(0.f, 0.f, 0.f)));   // bottom: the quad
    EXPECT_EQ(Camera::main(), camera_);
}

TEST_P(RendererGlTest, ParticlesDrawOverTheBackground) {
    auto* fx = Make("Sparks");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, 1, 1, 0.f}};
    ps->startSpeed = 0.f;
    ps->startSize = 3.f;
    ps->shapeRadius = 0.f;
    ps->startColor = ps->startColor2 = Color(1.f, 0.f, 1.f);
    auto shot = Frame();
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_TRUE(Near(At(*shot, kW / 2, kH / 2), Color(1.f, 0.f, 1.f)));
    EXPECT_TRUE(Near(At(*shot, 2, 2), kClear));
}

// Glyphs reach the screen both ways: a canvas text in the overlay and a label in the scene.
TEST_P(RendererGlTest, CanvasTextAndSceneLabelDrawTheirGlyphs) {
    Canvas* canvas = UiBuilder::CreateCanvas("Canvas", {float(kW), float(kH)});
    auto* text = UiBuilder::CreateText("Label", canvas->transform(), "WW", float(kH) / 3, Color::Black());
    text->rectTransform()->Place({0.5f, 1.f}, {0.f, 0.f}, {float(kW), float(kH) / 2});
    for (auto& src : UiSystem::Get(rt()).OverlaySources()) render_->AddOverlay(src);
    auto* label = Make("WallLabel");
    label->transform()->SetPosition({0.f, -1.2f, 0.f});
    auto* tm = label->AddComponent<TextMesh3D>();
    tm->text = "88";
    tm->characterSize = 1.5f;
    tm->color = Color(1.f, 0.f, 0.f);
    tm->outlineWidth = 0.f;
    auto shot = Frame();
    int dark = 0, red = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Color c = At(*shot, x, y);
            if (y >= kH / 2 && c.r < 0.25f && c.g < 0.25f && c.b < 0.25f) ++dark;
            if (y < kH / 2 && c.r > 0.8f && c.g < 0.3f && c.b < 0.3f) ++red;
        }
    EXPECT_GT(dark, kW * kH / 40) << "canvas text pixels";
    EXPECT_GT(red, kW * kH / 80) << "scene label pixels";
    EXPECT_TRUE(Near(At(*shot, 1, 1), kClear));
}

// The shader's bend lands where the CPU bend does: the same body drawn both ways differs only in
// a few edge pixels. Cases: stretched over a curve, a copy longer than its curve (carried on
// straight past the end) with a translated, rotated source, and one following the curve exactly.
TEST_P(RendererGlTest, BodyBentOnTheGpuMatchesItsCpuBend) {
    struct Case {
        const char* name;
        FillingMode mode;
        Vector3 translation, rotation, scale;
        bool exact = false;
    };
    const Case cases[] = {
        {"stretch", FillingMode::StretchToInterval, {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, {2.5f, 1.f, 1.f}},
        {"once past the end", FillingMode::Once, {0.5f, 0.2f, 0.f}, {0.f, 0.f, 20.f}, {3.f, 0.8f, 0.8f}},
        {"stretch along the exact curve",
         FillingMode::StretchToInterval,
         {0.f, 0.1f, 0.f},
         {0.f, 0.f, 10.f},
         {2.5f, 1.f, 1.f},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* body = Make("Body");
        auto* spline = body->AddComponent<Spline>();
        spline->AddNode({-1.6f, -1.2f, 0.f}, {-0.6f, 0.4f, -0.6f});
        spline->AddNode({1.2f, 0.6f, 0.f}, {1.6f, 1.6f, 0.4f});
        auto* piece = Make("Piece", body->transform());
        piece->AddComponent<MeshFilter>();
        auto mat = std::make_shared<Material>("Body", Color(0.9f, 0.5f, 0.2f));
        piece->AddComponent<MeshRenderer>()->SetMaterial(mat);
        auto* bender = piece->AddComponent<MeshBender>();
        bender->SetSamplesPerCurve(3);
        bender->SetMode(c.mode);
        bender->SetSource(SourceMesh(Mesh::Sphere(0.5f, 16, 10), c.translation, c.rotation, c.scale));
        bender->SetInterval(spline->curves()[0]);
        bender->SetExactCurve(c.exact);
        bender->SetDeferVertices(true);
        auto gpu = Frame();
        EXPECT_TRUE(bender->verticesPending()) << "drawn without bending on the CPU";
        bender->SetDeferVertices(false);
        auto cpu = Frame();
        int covered = 0, differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Color a = At(*gpu, x, y), b = At(*cpu, x, y);
                if (!Near(b, kClear)) ++covered;
                if (!Near(a, b, 24.f / 255.f)) ++differing;
            }
        EXPECT_GT(covered, kW * kH / 20);
        EXPECT_LE(differing, covered / 50);
        DestroyImmediate(body);
    }
}

// The camera looks level (along +z) with a 60-degree lens: the middle row is the horizon, the top
// row looks 30 degrees up.
TEST_P(RendererGlTest, GradientSkyRunsFromTheHorizonUpToTheTopColour) {
    const Color top = Color::Hex(0x2060e0), horizon = Color::Hex(0xe0f0ff);
    auto& s = render_->settings();
    s.skyTopColor = top;
    s.skyHorizonColor = horizon;
    auto distance = [](const Color& a, const Color& b) {
        return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
    };
    struct Case {
        const char* name;
        bool sky;
        CameraClearFlags clear;
        float pitch;  // degrees down
    };
    const Case cases[] = {
        {"sky", true, CameraClearFlags::SolidColor, 0.f},
        {"sky off: the background colour", false, CameraClearFlags::SolidColor, 0.f},
        // The top row 20 degrees down: no sky above the horizon anywhere, and no background.
        {"looking down: the horizon colour", true, CameraClearFlags::SolidColor, 50.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.skyGradient = c.sky;
        camera_->clearFlags = c.clear;
        camera_->transform()->SetRotation(Euler(c.pitch, 0.f, 0.f));
        auto shot = Frame();
        if (!c.sky) {
            EXPECT_TRUE(Near(At(*shot, kW / 2, kH - 1), kClear));
            EXPECT_TRUE(Near(At(*shot, kW / 2, 0), kClear));
            continue;
        }
        if (c.pitch > 0.f) {
            for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {kW / 2, kH / 2}, {0, kH - 1}, {kW - 1, kH - 1}})
                EXPECT_TRUE(Near(At(*shot, x, y), horizon, 1.f / 255.f)) << x << "," << y;
            continue;
        }
        EXPECT_TRUE(Near(At(*shot, kW / 2, kH / 2 - 2), horizon, 6.f / 255.f)) << "just below the horizon";
        EXPECT_TRUE(Near(At(*shot, 3, 3), horizon)) << "looking down";
        const Color high = At(*shot, kW / 2, kH - 1), mid = At(*shot, kW / 2, kH * 3 / 4);
        EXPECT_LT(distance(high, top), 0.1f) << "near the top colour at 30 degrees up";
        EXPECT_LT(distance(high, top), distance(mid, top)) << "bluer the higher";
        EXPECT_LT(distance(mid, horizon), distance(high, horizon));
        // Rows of one height share a colour.
        EXPECT_TRUE(Near(At(*shot, 2, kH * 3 / 4), At(*shot, kW - 3, kH * 3 / 4), 10.f / 255.f));
    }
}

// A floor seen from straight above, a box floating over its middle, the light slanting down
// towards +z (up the screen): the box's shadow falls just above it on the screen.
TEST_P(RendererGlTest, ShadowMapDarkensTheFloorBehindACaster) {
    camera_->transform()->SetPosition({0.f, 10.f, 0.f});
    camera_->transform()->SetRotation(Euler(90.f, 0.f, 0.f));
    light_->transform()->SetRotation(Euler(60.f, 0.f, 0.f));
    light_->intensity = 0.8f;
    Box(Color(0.8f, 0.8f, 0.8f), {0.f, -0.05f, 0.f}, ShaderKind::Lit, {20.f, 0.1f, 20.f});
    GameObject* caster = Box(Color(0.f, 0.f, 1.f), {0.f, 3.f, 0.f}, ShaderKind::Unlit, {2.f, 0.2f, 2.f});
    render_->settings().shadowDistance = 16.f;
    render_->settings().shadowStrength = 0.5f;

    struct Case {
        const char* name;
        bool shadows, casts, dark;
    };
    const Case cases[] = {
        {"shadow behind the caster", true, true, true},
        {"shadows off", false, true, false},
        {"caster that casts none", true, false, false},
    };
    // Floor at y = 0 is 10 below a 60-degree lens: 5.77 units from the centre to the top edge.
    const float pxPerUnit = (kH * 0.5f) / (10.f * std::tan(Mathf::Deg2Rad * 30.f));
    const int shadowY = kH / 2 + int(2.f * pxPerUnit);  // z = 2: the shadow spans 0.73 to 2.73
    const int pastY = kH / 2 + int(3.5f * pxPerUnit);
    // Lit floor: 0.8 * (0.2 + 0.8 * wrap(sin 60)); a shadow takes half the direct light.
    const float direct = 0.8f * (std::sin(Mathf::Deg2Rad * 60.f) + 0.3f) / 1.3f;
    const Color lit(Color(0.8f * (0.2f + direct), 0.8f * (0.2f + direct), 0.8f * (0.2f + direct)));
    const float s = 0.8f * (0.2f + direct * 0.5f);
    const Color shadowed(s, s, s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render_->settings().shadows = c.shadows;
        caster->GetComponent<MeshRenderer>()->castShadows = c.casts;
        auto shot = Frame();
        EXPECT_TRUE(Near(At(*shot, kW / 2, kH / 2), Color(0.f, 0.f, 1.f))) << "the caster itself";
        EXPECT_TRUE(Near(At(*shot, kW / 2, shadowY), c.dark ? shadowed : lit, 8.f / 255.f));
        EXPECT_TRUE(Near(At(*shot, kW / 2, pastY), lit, 8.f / 255.f)) << "past the shadow's end";
        EXPECT_TRUE(Near(At(*shot, kW / 2, kH / 2 - int(2.f * pxPerUnit)), lit, 8.f / 255.f)) << "the other side";
    }
}

// Four times the atlas's size, a stem of a label reads along the middle row as background,
// outline, text, outline, background: each change within a couple of pixels (no blurred or
// stepped edge) and the two sides of the outline as wide as each other and as asked.
TEST_P(RendererGlTest, MagnifiedLabelKeepsCrispEdgesAndAnEvenOutline) {
    auto* label = Make("TowerNumber");
    auto* tm = label->AddComponent<TextMesh3D>();
    tm->text = "I";
    tm->characterSize = 12.f;
    tm->color = Color(1.f, 0.f, 0.f);
    tm->outlineColor = Color(0.f, 0.f, 0.f);
    tm->outlineWidth = 0.06f;
    auto shot = Frame();
    const float pxPerUnit = (kH * 0.5f) / (5.f * std::tan(Mathf::Deg2Rad * 30.f));
    enum Kind { Back, Ring, Fill, Between };
    std::vector<Kind> row;
    for (int x = 0; x < kW; ++x) {
        Color c = At(*shot, x, kH / 2);
        if (Near(c, kClear, 0.06f))
            row.push_back(Back);
        else if (c.r < 0.06f && c.g < 0.06f && c.b < 0.06f)
            row.push_back(Ring);
        else if (c.r > 0.94f && c.g < 0.06f && c.b < 0.06f)
            row.push_back(Fill);
        else
            row.push_back(Between);
    }
    // Runs of one kind, with the blended pixels between them counted apart.
    struct Run {
        Kind kind;
        int length;
    };
    std::vector<Run> runs;
    std::vector<int> blends;
    int between = 0;
    for (Kind k : row) {
        if (k == Between) {
            ++between;
            continue;
        }
        if (runs.empty() || runs.back().kind != k) {
            if (!runs.empty()) blends.push_back(between);
            runs.push_back({k, 0});
        }
        between = 0;
        ++runs.back().length;
    }
    std::string seen;
    for (const Run& r : runs) seen += "BRF"[r.kind] + std::to_string(r.length) + " ";
    ASSERT_EQ(runs.size(), 5u) << seen;
    const Kind expected[] = {Back, Ring, Fill, Ring, Back};
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].kind, expected[i]) << i;
    for (int b : blends) EXPECT_LE(b, 2) << "pixels blending one kind into the next";
    EXPECT_NEAR(runs[1].length, runs[3].length, 2);
    const float ring = tm->outlineWidth * tm->characterSize * pxPerUnit;
    EXPECT_NEAR(runs[1].length + 1, ring, ring * 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Contexts, RendererGlTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "GLES3" : "GL33"; });

// A window's first frame, when its overlay covers it, is shown the overlay before the cameras
// draw; they still draw under it, and the kept frame is the same picture.
class CoveredWindowTest : public WyrmTest::EngineFixture, public testing::WithParamInterface<bool> {
protected:
    ~CoveredWindowTest() override { runtime_.reset(); }  // the renderer goes before its window
    std::unique_ptr<Window> window_;
};

TEST_P(CoveredWindowTest, CameraTextureFillsUnderACoverAndTheCaptureIsTheCover) {
    WindowOptions wo;
    wo.width = kW;
    wo.height = kH;
    wo.hidden = true;
    wo.resizable = false;
    wo.highDpi = false;
    wo.vsync = false;
    wo.gles = GetParam();
    window_ = Window::Create(wo);
    std::unique_ptr<RenderSystem> rs = window_ ? RenderSystem::CreateGl(*window_) : nullptr;
    if (!rs && std::getenv("WYRM_REQUIRE_GL")) FAIL() << "no OpenGL window";
    if (!rs) GTEST_SKIP() << "no OpenGL window can be made here";
    RenderSystem* render = rt().AddSystem(std::move(rs));
    const int w = render->width(), h = render->height();

    auto target = std::make_shared<Texture>(16, 16, TextureFormat::RGBA8, "Showcase");
    auto* rig = Make("ShowcaseCamera");
    auto* showcase = rig->AddComponent<Camera>();
    showcase->targetTexture = target;
    showcase->backgroundColor = Color(1.f, 1.f, 1.f);
    auto* main = Make("Camera");
    main->SetTag("MainCamera");
    main->AddComponent<Camera>()->backgroundColor = Color(1.f, 0.f, 0.f);
    const Color cover(0.2f, 0.4f, 0.6f);
    render->AddOverlay({0, [&](UiDrawData& out, int, int) {
                            Quad(out, 0, 0, float(w), float(h), cover);
                            Quad(out, 0, 0, 16, 16, Color::White(), target);
                        }});
    EXPECT_FALSE(window_->firstPresented());
    Frames(1);
    EXPECT_TRUE(window_->firstPresented());
    auto shot = render->CaptureScreen();
    EXPECT_TRUE(Near(At(*shot, w / 2, h / 2), cover));
    EXPECT_TRUE(Near(At(*shot, 8, 8), Color(1.f, 1.f, 1.f)));  // the showcase camera drew its texture
    EXPECT_FALSE(log_.HasErrors()) << (log_.lines().empty() ? "" : log_.lines().back().text);
}

INSTANTIATE_TEST_SUITE_P(Contexts, CoveredWindowTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "GLES3" : "GL33"; });

// Programs kept on disk: a second renderer on the same driver loads them instead of compiling and
// draws the same picture; damaged entries are logged, compiled afresh and written again.
class ProgramCacheGlTest : public WyrmTest::EngineFixture, public testing::WithParamInterface<bool> {
protected:
    ~ProgramCacheGlTest() override { std::filesystem::remove_all(dir_); }

    // A lit box and an overlay quad drawn by a fresh runtime and renderer; null without GL.
    std::shared_ptr<Texture> Draw() {
        runtime_.reset();
        runtime_ = std::make_unique<Runtime>();
        GlRendererOptions options;
        options.programCacheDir = dir_.string();
        auto rs = RenderSystem::CreateGlOffscreen(kW, kH, GetParam(), options);
        if (!rs) return nullptr;
        RenderSystem* render = rt().AddSystem(std::move(rs));
        auto* cam = Make("Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -5});
        cam->AddComponent<Camera>()->backgroundColor = kClear;
        auto* box = Make("Box");
        box->AddComponent<MeshFilter>()->SetMesh(Mesh::Box(Vector3(2.f)));
        box->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>("M", Color(1.f, 0.5f, 0.25f)));
        render->AddOverlay({0, [](UiDrawData& out, int, int h) {
                                Quad(out, 4, float(h - 24), 24, float(h - 4), Color(0.f, 1.f, 0.f));
                            }});
        Frames(1);
        return render->CaptureScreen();
    }

    std::vector<std::filesystem::path> Entries() const {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir_, ec)) out.push_back(e.path());
        return out;
    }

    static std::string Folder() {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        return "wyrm-programs-" + std::to_string(::getpid()) + "-" + name;
    }
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() / Folder();
};

TEST_P(ProgramCacheGlTest, SecondRendererLoadsTheProgramsAndDamagedOnesAreCompiledAgain) {
    std::filesystem::remove_all(dir_);
    const GlProgramCacheCounts start = GlProgramCacheStats();
    auto first = Draw();
    if (!first && std::getenv("WYRM_REQUIRE_GL")) FAIL() << "no OpenGL context";
    if (!first) GTEST_SKIP() << "no OpenGL context can be made here";
    const GlProgramCacheCounts stored = GlProgramCacheStats();
    if (stored.stored == start.stored) GTEST_SKIP() << "this driver keeps no program binaries";
    EXPECT_EQ(stored.stored - start.stored, 2);  // the overlay's and the meshes'
    ASSERT_EQ(Entries().size(), 2u);

    auto second = Draw();
    const GlProgramCacheCounts loaded = GlProgramCacheStats();
    EXPECT_EQ(loaded.loaded - stored.loaded, 2);
    EXPECT_EQ(loaded.stored, stored.stored);
    EXPECT_EQ(second->pixels(), first->pixels());

    // One entry cut short, the other with a byte changed past its header.
    const auto entries = Entries();
    std::filesystem::resize_file(entries[0], 12);
    {
        std::fstream f(entries[1], std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40);
        f.put('\x5a');
    }
    log_.Clear();
    auto third = Draw();
    const GlProgramCacheCounts after = GlProgramCacheStats();
    EXPECT_EQ(after.rejected - loaded.rejected, 2);
    EXPECT_EQ(after.stored - loaded.stored, 2);
    EXPECT_EQ(log_.Count("RendererGl: program cache entry " + entries[0].filename().string() +
                         " is cut short; compiling it afresh"),
              1);
    EXPECT_TRUE(log_.Contains(entries[1].filename().string() + " is damaged"));
    EXPECT_FALSE(log_.HasErrors());
    EXPECT_EQ(third->pixels(), first->pixels());
    EXPECT_EQ(Entries().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Contexts, ProgramCacheGlTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "GLES3" : "GL33"; });

}  // namespace
