// A frame of play with the snake's body mesh at 50 and 500 segments: every node moves a little
// (as the spline copies the segments each frame), every piece re-bends its mesh and its hull, the
// physics step re-hulls every collider and diffs the contacts with the hazards along the track.
// Frames last one fixed step, so each runs exactly one physics step.
// The game's own snake, steering and walking its path at 60 frames per second, is
// bench_play_frame.
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include "content/MainScene.hpp"
#include "content/SnakeBodyContent.hpp"
#include "engine/io/SettingsStore.hpp"
#include "game/data/DataManager.hpp"
#include "engine/core/Core.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/spline/Splines.hpp"
#include "game/snake/SnakeBodyTiling.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {

constexpr float kSpacing = 0.45f;
constexpr float kFrame = 0.02f;

struct BodyScene {
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();
    Spline* spline = nullptr;
    SplineSmoother* smoother = nullptr;
    SnakeBodyTiling* tiling = nullptr;
    float phase = 0.f;

    explicit BodyScene(int segments) {
        Log::SetEchoToStderr(false);
        rt->MakeCurrent();
        // Blade and spike triggers along the body, a few of them always touching it.
        for (int i = 0; i < 40; ++i) {
            auto* hazard = GameObject::Create("Hazard");
            hazard->transform()->SetPosition({float(i % 3) - 1.f, 0.4f, -float(i) * 6.f});
            auto* box = hazard->AddComponent<BoxCollider>();
            box->SetSize({1.2f, 0.6f, 0.3f});
            box->SetIsTrigger(true);
        }
        auto* body = GameObject::Create("SnakeBody");
        spline = body->AddComponent<Spline>();
        smoother = body->AddComponent<SplineSmoother>();
        for (int i = 0; i < segments; ++i) spline->AddNode({0, 0, -kSpacing * float(i)}, Vector3(0.f));
        smoother->SmoothAll();
        tiling = body->AddComponent<SnakeBodyTiling>();
        tiling->Mesh = Content::MakeBodySegmentMesh();
        tiling->HullMesh = Content::MakeBodyHullMesh();
        tiling->Material = std::make_shared<Material>("body");
        tiling->translation = {0, 0.4f, 0};
        tiling->UpdateInPlayMode = true;
        tiling->CurveSpace = true;
        for (int i = 0; i < 5; ++i) Frame();
    }

    // What the snake does each frame: every node steps along a weave and the smoother runs.
    void Frame() {
        phase += 0.05f;
        auto& nodes = spline->nodes();
        for (size_t i = 0; i < nodes.size(); ++i) {
            Vector3 p = nodes[i]->position();
            p.x = 0.8f * std::sin(phase - 0.25f * float(i));
            nodes[i]->SetPositionQuiet(p);
            nodes[i]->SetUp(Vec3::up);
        }
        smoother->SmoothAll();
        rt->Step(kFrame);
    }
};

void BM_BodyFrame(benchmark::State& state) {
    BodyScene scene(int(state.range(0)) + 1);
    for (auto _ : state) scene.Frame();
    state.counters["pieces"] = double(scene.tiling->generated->transform()->childCount());
    state.counters["touching"] = double(PhysicsSystem::Get(*scene.rt).touchingPairCount());
}
BENCHMARK(BM_BodyFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);


}  // namespace

BENCHMARK_MAIN();
