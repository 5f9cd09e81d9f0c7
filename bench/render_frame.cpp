// Frame time of a scene of 1,000 meshes at 540 x 960, drawn offscreen (llvmpipe here, so the
// figure is for comparison over time, not of a phone), and the same frame built without drawing.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include "engine/core/Core.hpp"
#include "engine/render/Render.hpp"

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
    BuildScene(int(state.range(0)));
    rt.Step(1.f / 60.f);  // uploads
    glFinish();
    for (auto _ : state) {
        rt.Step(1.f / 60.f);
        glFinish();
    }
    state.counters["draws"] = render->stats().drawCalls;
    state.counters["triangles"] = double(render->stats().triangles);
}
BENCHMARK(BM_RenderFrameGl)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
