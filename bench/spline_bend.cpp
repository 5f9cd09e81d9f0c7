// Bending cost of the snake's body: one ~500-vertex piece along one curve, and a body of 50 or
// 500 pieces re-bent after every node moved (as the snake does each frame).
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/spline/Splines.hpp"

using namespace Engine;

namespace {

std::shared_ptr<Mesh> Piece() {
    // 25 x 21 = 525 vertices, one unit long along x.
    auto m = Mesh::Sphere(0.5f, 24, 20);
    return m;
}

struct Body {
    Runtime rt;
    Spline* spline = nullptr;
    SplineSmoother* smoother = nullptr;
    std::vector<MeshBender*> benders;
    explicit Body(int pieces) {
        Log::SetEchoToStderr(false);
        rt.MakeCurrent();
        auto* go = GameObject::Create("Body");
        spline = go->AddComponent<Spline>();
        smoother = go->AddComponent<SplineSmoother>();
        for (int i = 0; i <= pieces; ++i) spline->AddNode({0, 0, -0.6f * i}, {0, 0, -0.6f * i - 0.2f});
        smoother->SmoothAll();
        auto mesh = Piece();
        for (int i = 0; i < pieces; ++i) {
            auto* b = GameObject::Create("segment", go->transform())->AddComponent<MeshBender>();
            b->SetSource(SourceMesh(mesh, {0.5f, 0, 0}, {0, 0, 0}, {1, 0.6f, 0.6f}));
            b->SetInterval(spline->curves()[size_t(i)]);
            b->Compute();
            benders.push_back(b);
        }
    }
    // Every node moves sideways a little, as the body follows a steering head.
    void Wiggle(float phase) {
        auto& nodes = spline->nodes();
        for (size_t i = 0; i < nodes.size(); ++i) {
            Vector3 p = nodes[i]->position();
            p.x = 0.5f * std::sin(phase + 0.3f * float(i));
            nodes[i]->SetPositionQuiet(p);
            nodes[i]->SetUp(Vec3::up);
        }
        smoother->SmoothAll();
    }
};

void BM_BendOneCurve(benchmark::State& state) {
    Body body(1);
    float phase = 0.f;
    for (auto _ : state) {
        body.Wiggle(phase += 0.1f);
        body.benders[0]->Compute();
        benchmark::DoNotOptimize(body.benders[0]->result()->vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(body.benders[0]->result()->vertexCount()));
}
BENCHMARK(BM_BendOneCurve);

void BM_BendBody(benchmark::State& state) {
    Body body(int(state.range(0)));
    float phase = 0.f;
    for (auto _ : state) {
        body.Wiggle(phase += 0.1f);
        SplineSystem::Get(body.rt).Render();  // bends every dirty piece once
        benchmark::DoNotOptimize(body.benders.back()->result()->vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BendBody)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
