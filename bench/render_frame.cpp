// Frame time of a scene of 1,000 meshes at 540 x 960 under the sky, with and without the shadow
// map, drawn offscreen (llvmpipe here, so the figure is for comparison over time, not of a
// phone), and the same frame built without drawing.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include "engine/core/Core.hpp"
#include "engine/render/Render.hpp"
#include "engine/ui/Ui.hpp"

using namespace Engine;

namespace {

void BuildScene(int count) {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0.f, 14.f, -12.f});
    cam->transform()->LookAt(Vector3(0.f, 0.f, 18.f));
    cam->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50.f, -30.f, 0.f});
    std::shared_ptr<Mesh> meshes[] = {Mesh::RoundedBox(Vector3(0.8f), 0.15f, 3), Mesh::Sphere(0.45f, 24, 12),
                                      Mesh::Cylinder(0.4f, 0.9f, 20)};
    std::vector<std::shared_ptr<Material>> mats;
    for (unsigned hex : {0xff5364u, 0x35d07fu, 0x3aa0ffu, 0xffd23fu, 0x7f6bffu}) {
        mats.push_back(std::make_shared<Material>("M", Color::Hex(hex)));
        auto glass = std::make_shared<Material>("G", Color::Hex(hex, 0.7f));
        glass->transparent = true;
        mats.push_back(glass);
    }
    int side = int(std::ceil(std::sqrt(float(count))));
    for (int i = 0; i < count; ++i) {
        auto* go = GameObject::Create("Item");
        go->transform()->SetPosition({float(i % side - side / 2) * 1.1f, 0.f, float(i / side) * 1.1f});
        go->AddComponent<MeshFilter>()->SetMesh(meshes[i % 3]);
        go->AddComponent<MeshRenderer>()->SetMaterial(mats[size_t(i) % mats.size()]);
    }
}

// A full screen of UI over the scene: a top bar, a grid of 24 tiles with icons and labels,
// three buttons and a progress bar, in English and Chinese.
void BuildUi(RenderSystem& render) {
    Canvas* canvas = UiBuilder::CreateCanvas("Canvas");
    auto rounded = SpriteFactory::RoundedRect(96, 96, 30);
    auto* top = UiBuilder::CreateImage("TopBar", canvas->transform(), rounded, Color(1, 1, 1, 0.85f));
    top->rectTransform()->Place({0.5f, 1.f}, {0, -40}, {1000, 180});
    UiBuilder::CreateText("Gold", top->transform(), "12,345", 64, Color::Black());
    auto* bar = UiBuilder::CreateImage("Progress", canvas->transform(), rounded, Color::Hex(0x35d07f));
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.5f;
    bar->rectTransform()->Place({0.5f, 1.f}, {0, -260}, {900, 40});
    for (int i = 0; i < 24; ++i) {
        auto* tile = UiBuilder::CreateImage("Tile", canvas->transform(), rounded, Color::Hex(0xffffff, 0.9f));
        tile->rectTransform()->Place({0.5f, 0.5f}, {float(i % 4 - 1.5f) * 230.f, float(2 - i / 4) * 230.f}, {200, 200});
        UiBuilder::CreateImage("Icon", tile->transform(), SpriteFactory::Icon(SpriteFactory::IconKind::Star, 96),
                               Color::Hex(0xffc21a));
        UiBuilder::CreateText("Price", tile->transform(), i % 2 ? "300" : "\xE7\x9A\xAE\xE8\x82\xA4", 40, Color::Black());
    }
    for (int i = 0; i < 3; ++i)
        UiBuilder::CreateButton("Button", canvas->transform(), rounded, Color::Hex(0xff7a45), "PLAY", 60)
            ->GetComponent<RectTransform>()
            ->Place({0.5f, 0.f}, {float(i - 1) * 320.f, 160.f}, {300, 150});
    for (auto& src : UiSystem::Get(Runtime::Current()).OverlaySources()) render.AddOverlay(src);
}

void BM_RenderFrameGl(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Runtime rt;
    auto rs = RenderSystem::CreateGlOffscreen(540, 960, false);
    if (!rs) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    auto* render = rt.AddSystem(std::move(rs));
    render->settings().fog = true;
    render->settings().shadows = state.range(2) != 0;
    render->settings().skyGradient = true;
    BuildScene(int(state.range(0)));
    if (state.range(1)) BuildUi(*render);
    rt.Step(1.f / 60.f);  // uploads
    glFinish();
    for (auto _ : state) {
        rt.Step(1.f / 60.f);
        glFinish();
    }
    state.counters["draws"] = render->stats().drawCalls;
    state.counters["triangles"] = double(render->stats().triangles);
}
BENCHMARK(BM_RenderFrameGl)
    ->ArgNames({"meshes", "ui", "shadows"})
    ->Args({1000, 0, 0})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BuildFrameNull(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Runtime rt;
    auto* render = rt.AddSystem(RenderSystem::CreateNull(540, 960));
    BuildScene(int(state.range(0)));
    for (auto _ : state) rt.Step(1.f / 60.f);
    state.counters["draws"] = render->stats().drawCalls;
}
BENCHMARK(BM_BuildFrameNull)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
