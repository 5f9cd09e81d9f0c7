// A lit test scene for judging the renderer's look: a track with rounded walls, a chain of
// spheres, a tower, fog toward the horizon, particles and an overlay bar. Writes a screenshot.
//   scene_demo [--out FILE.png] [--frames N] [--window] [--gles] [--size WxH]
// Without --window it renders offscreen (no display needed).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include "engine/core/Core.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Render.hpp"
#include "engine/render/TextMesh3D.hpp"
#include "engine/ui/Ui.hpp"

using namespace Engine;

namespace {

struct Options {
    std::string out = "scene_demo.png";
    int frames = 90;
    bool window = false;
    bool gles = false;
    int width = 540, height = 960;
};

std::shared_ptr<Material> Lit(unsigned hex, float smooth = 0.35f) {
    auto m = std::make_shared<Material>("Lit", Color::Hex(hex), ShaderKind::Lit);
    m->smoothness = smooth;
    return m;
}

GameObject* Solid(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 pos,
                  Vector3 euler = Vector3(0.f)) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    go->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->SetMaterial(std::move(mat));
    return go;
}

// Sways the snake's head so the blob shadows and the sparkle trail have something to follow.
struct Sway : Component {
    Vector3 origin{0.f};
    float phase = 0.f;
    void Update() override {
        float t = float(Time::time()) * 2.f + phase;
        transform()->SetPosition(origin + Vector3(std::sin(t) * 0.6f, std::fabs(std::sin(t * 1.5f)) * 0.35f, 0.f));
    }
};

void BuildScene(RenderSystem& render) {
    auto& s = render.settings();
    const Color sky = Color::Hex(0xcdeeff);
    s.ambientSkyColor = Color(0.54f, 0.60f, 0.70f);
    s.ambientGroundColor = Color(0.44f, 0.40f, 0.37f);
    s.fog = true;
    s.fogColor = sky;
    s.fogStartDistance = 18.f;
    s.fogEndDistance = 70.f;

    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0.f, 8.5f, -9.f});
    camGo->transform()->LookAt(Vector3(0.f, 0.f, 7.f));
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = sky;
    cam->fieldOfView = 55.f;
    cam->farClipPlane = 200.f;

    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50.f, -35.f, 0.f});
    auto* light = sun->AddComponent<Light>();
    light->color = Color::Hex(0xfff4e0);
    light->intensity = 0.72f;

    // Grass, the track and its low side rails.
    Solid("Ground", Mesh::Box({200.f, 1.f, 400.f}), Lit(0x9be58a, 0.f), {0.f, -0.8f, 150.f});
    Solid("Track", Mesh::RoundedBox({7.f, 0.6f, 160.f}, 0.25f, 3), Lit(0xf5d29c, 0.1f), {0.f, -0.3f, 70.f});
    for (float x : {-3.8f, 3.8f})
        Solid("Rail", Mesh::RoundedBox({0.6f, 0.8f, 160.f}, 0.28f, 3), Lit(0xff9fb2, 0.4f), {x, 0.1f, 70.f});

    // Number walls: gain in green and blue, loss in red.
    auto wall = Mesh::RoundedBox({3.3f, 2.2f, 0.4f}, 0.18f, 4);
    auto glass = [](unsigned hex) {
        auto m = Lit(hex, 0.6f);
        m->transparent = true;
        m->color.a = 0.82f;
        return m;
    };
    Solid("WallGood", wall, glass(0x35d07f), {-1.75f, 1.1f, 12.f});
    Solid("WallBad", wall, glass(0xff5364), {1.75f, 1.1f, 12.f});
    Solid("WallBlue", wall, glass(0x3aa0ff), {-1.75f, 1.1f, 26.f});
    Solid("WallOrange", wall, glass(0xff9a2e), {1.75f, 1.1f, 26.f});

    // A tower with a price cap, and a blade post.
    Solid("Tower", Mesh::Cylinder(1.2f, 4.f, 32), Lit(0x7f6bff, 0.5f), {2.f, 2.f, 40.f});
    Solid("TowerCap", Mesh::Sphere(1.25f, 32, 16), Lit(0xffd23f, 0.7f), {2.f, 4.f, 40.f});
    Solid("Blade", Mesh::RoundedBox({2.6f, 0.25f, 0.25f}, 0.12f, 3), Lit(0xc8d2dc, 0.9f), {-1.8f, 0.8f, 19.f},
          {0.f, 0.f, 25.f});

    // The snake: a chain of spheres, head first, each with a contact shadow.
    auto ball = Mesh::Sphere(0.5f, 32, 16);
    for (int i = 0; i < 9; ++i) {
        float z = 3.f - float(i) * 0.85f;
        float x = std::sin(float(i) * 0.6f) * 0.9f;
        auto* seg = Solid("Segment", ball, Lit(i % 2 ? 0xffb347 : 0xffe066, 0.6f), {x, 0.5f, z});
        float k = 1.f - float(i) * 0.04f;
        seg->transform()->SetLocalScale(Vector3(k));
        auto* shadow = seg->AddComponent<BlobShadow>();
        shadow->radius = 0.55f * k;
        if (i == 0) {
            auto* sway = seg->AddComponent<Sway>();
            sway->origin = {x, 0.5f, z};
        }
    }

    // Confetti bursting over the first walls, and a soft sparkle fountain on the path.
    auto* confetti = GameObject::Create("Confetti");
    confetti->transform()->SetPosition({0.f, 2.5f, 12.f});
    confetti->transform()->SetEulerAngles({-90.f, 0.f, 0.f});
    auto* c = confetti->AddComponent<ParticleSystem>();
    c->looping = true;
    c->duration = 1.2f;
    c->rateOverTime = 0.f;
    c->bursts = {{0.f, 60, 1, 0.f}};
    c->startSpeed = {4.f, 8.f};
    c->startLifetime = {1.f, 1.6f};
    c->startSize = {0.25f, 0.45f};
    c->startColor = Color::Hex(0xff4fa3);
    c->startColor2 = Color::Hex(0x4fd1ff);
    c->gravityModifier = 0.8f;
    c->shapeAngle = 40.f;
    c->colorOverLifetime.keys = {{0.f, Color(1, 1, 1, 1)}, {0.7f, Color(1, 1, 1, 1)}, {1.f, Color(1, 1, 1, 0)}};

    auto* sparkle = GameObject::Create("Sparkle");
    sparkle->transform()->SetPosition({0.f, 0.4f, 6.f});
    sparkle->transform()->SetEulerAngles({-90.f, 0.f, 0.f});
    auto* p = sparkle->AddComponent<ParticleSystem>();
    p->looping = true;
    p->rateOverTime = 40.f;
    p->startSpeed = {1.f, 2.5f};
    p->startLifetime = {0.6f, 1.1f};
    p->startSize = {0.15f, 0.3f};
    p->startColor = Color::Hex(0xfff27a);
    p->startColor2 = Color::Hex(0xffffff);
    p->sizeOverLifetimeEnd = 0.2f;
    p->additive = true;
    p->shapeAngle = 20.f;
    p->shapeRadius = 0.3f;

    // Labels on the walls and the tower, as the game shows them.
    auto label = [](const char* name, const char* text, Vector3 at, float size, unsigned rgb) {
        auto* g = GameObject::Create(name);
        g->transform()->SetPosition(at);
        auto* t = g->AddComponent<TextMesh3D>();
        t->text = text;
        t->characterSize = size;
        t->color = Color::White();
        t->outlineColor = Color::Hex(rgb);
        t->outlineWidth = 0.08f;
    };
    label("LabelGood", "+10", {-1.75f, 1.2f, 11.6f}, 1.1f, 0x1f8a50);
    label("LabelBad",
          "\xC3\xB7"
          "2",
          {1.75f, 1.2f, 11.6f}, 1.1f, 0xb0243a);
    label("LabelBlue",
          "\xC3\x97"
          "3",
          {-1.75f, 1.2f, 25.6f}, 1.1f, 0x1d5fa8);
    label("LabelTower", "20", {2.f, 2.4f, 38.7f}, 1.4f, 0x3b2a99);

    // A UI panel over the scene: a picture, a filled bar, English and Chinese text and a button.
    Canvas* canvas = UiBuilder::CreateCanvas("Canvas");
    RectTransform* top = UiBuilder::CreateRect("TopBar", canvas->transform());
    top->Place({0.5f, 1.f}, {0.f, -40.f}, {1000.f, 200.f});
    UiBuilder::CreateImage("Back", top, SpriteFactory::RoundedRect(96, 96, 36), Color(1.f, 1.f, 1.f, 0.85f))
        ->rectTransform()
        ->Stretch();
    auto* coin = UiBuilder::CreateImage("Coin", top, SpriteFactory::Icon(SpriteFactory::IconKind::Coin, 96),
                                        Color::Hex(0xffc21a));
    coin->rectTransform()->Place({0.f, 0.5f}, {40.f, 0.f}, {110.f, 110.f});
    auto* gold = UiBuilder::CreateText("GoldText", top, "1,250", 64, Color::Hex(0x3b3b58), TextAnchor::MiddleLeft);
    gold->rectTransform()->Place({0.f, 0.5f}, {170.f, 0.f}, {360.f, 100.f});
    auto* level = UiBuilder::CreateText("LevelText", top, "\xE7\xAC\xAC 7 \xE5\x85\xB3  Level 7", 52,
                                        Color::Hex(0x3b3b58), TextAnchor::MiddleRight);
    level->rectTransform()->Place({1.f, 0.5f}, {-40.f, 20.f}, {520.f, 90.f});
    auto* barBack = UiBuilder::CreateImage("ProgressBack", top, SpriteFactory::RoundedRect(48, 48, 20),
                                           Color::Hex(0xd9dcef));
    barBack->rectTransform()->Place({1.f, 0.5f}, {-40.f, -50.f}, {520.f, 36.f});
    auto* bar = UiBuilder::CreateImage("ProgressFill", top, SpriteFactory::RoundedRect(48, 48, 20), Color::Hex(0x35d07f));
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0.6f;
    bar->rectTransform()->Place({1.f, 0.5f}, {-40.f, -50.f}, {520.f, 36.f});
    auto* play = UiBuilder::CreateButton("BtnEvent_Start", canvas->transform(), SpriteFactory::RoundedRect(96, 96, 44),
                                         Color::Hex(0xff7a45), "TAP TO PLAY  \xE5\xBC\x80\xE5\xA7\x8B", 64);
    play->GetComponent<RectTransform>()->Place({0.5f, 0.f}, {0.f, 180.f}, {760.f, 170.f});
    for (auto& src : UiSystem::Get(Runtime::Current()).OverlaySources()) render.AddOverlay(src);
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--out") {
            const char* v = next();
            if (!v) return false;
            o.out = v;
        } else if (a == "--frames") {
            const char* v = next();
            if (!v) return false;
            o.frames = std::max(1, std::atoi(v));
        } else if (a == "--size") {
            const char* v = next();
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2) return false;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fprintf(stderr, "usage: scene_demo [--out FILE.png] [--frames N] [--window] [--gles] [--size WxH]\n");
        return 2;
    }
    std::unique_ptr<Window> window;
    Runtime rt;
    rt.random().Seed(7);
    RenderSystem* render = nullptr;
    if (o.window) {
        WindowOptions wo;
        wo.title = "Wyrmpath scene demo";
        wo.width = o.width;
        wo.height = o.height;
        wo.gles = o.gles;
        window = Window::Create(wo);
        if (!window) return 1;
        rt.AddSystem(std::make_unique<InputSystem>(window.get()));
        auto rs = RenderSystem::CreateGl(*window);
        if (!rs) return 1;
        render = rt.AddSystem(std::move(rs));
        rt.time().targetFrameRate = 60;
    } else {
        auto rs = RenderSystem::CreateGlOffscreen(o.width, o.height, o.gles);
        if (!rs) return 1;
        render = rt.AddSystem(std::move(rs));
    }
    BuildScene(*render);

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < o.frames && !rt.quitRequested(); ++i) rt.Step(1.f / 60.f);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    auto shot = render->CaptureScreen();
    if (!shot->SavePng(o.out)) return 1;
    std::printf("%s: %dx%d, %d frames with %s, %.2f ms a frame, %zu triangles\n", o.out.c_str(), shot->width(),
                shot->height(), o.frames, render->backendName(), ms / o.frames, render->stats().triangles);
    return 0;
}
