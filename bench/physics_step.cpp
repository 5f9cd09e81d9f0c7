// Cost of one fixed physics step under a snake-like load: N kinematic convex body pieces
// (mesh colliders of 12 hull points) re-hulled and moved every step, passing 200 static triggers.
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/mesh/MeshFilter.hpp"

using namespace Engine;

namespace {

constexpr float kTrack = 400.f;
constexpr float kSpacing = 0.5f;

struct SnakeScene {
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();
    std::vector<GameObject*> pieces;
    std::vector<std::shared_ptr<Mesh>> meshes;
    float head = 0.f;
    int frame = 0;

    SnakeScene(int count) {
        Log::SetEchoToStderr(false);
        for (int i = 0; i < 200; ++i) {
            auto* t = GameObject::Create("Trigger");
            t->transform()->SetPosition({float(i % 3) - 1.f, 0.5f, float(i) * 2.f});
            auto* box = t->AddComponent<BoxCollider>();
            box->SetSize({1.5f, 1.f, 0.5f});
            box->SetIsTrigger(true);
        }
        for (int i = 0; i < count; ++i) {
            auto* p = GameObject::Create("Piece");
            auto mesh = std::make_shared<Mesh>();
            mesh->vertices.resize(12);
            p->AddComponent<MeshFilter>()->SetMesh(mesh);
            auto* rb = p->AddComponent<Rigidbody>();
            rb->SetIsKinematic(true);
            rb->SetUseGravity(false);
            p->AddComponent<MeshCollider>()->SetIsTrigger(i == 0);
            pieces.push_back(p);
            meshes.push_back(mesh);
        }
        Advance();
        PhysicsSystem::Get(*rt).FixedStep();
    }

    // What the body mesh does every frame: bend each piece a little and move the chain forward.
    void Advance() {
        head = std::fmod(head + 0.1f, kTrack);
        ++frame;
        for (size_t i = 0; i < pieces.size(); ++i) {
            float z = std::fmod(head - float(i) * kSpacing + kTrack, kTrack);
            float bend = 0.2f * std::sin(0.05f * float(frame) + 0.3f * float(i));
            pieces[i]->transform()->SetPosition({std::sin(z * 0.1f), 0.5f, z});
            auto& v = meshes[i]->vertices;
            int k = 0;
            for (float zz : {-0.3f, 0.f, 0.3f})
                for (Vector2 c : {Vector2(-0.3f, -0.3f), Vector2(0.3f, -0.3f), Vector2(0.3f, 0.3f), Vector2(-0.3f, 0.3f)})
                    v[k++] = {c.x + bend * zz * zz * 4.f, c.y, zz};
            meshes[i]->MarkChanged();
        }
    }
};

void BM_PhysicsStep_SnakePieces(benchmark::State& state) {
    SnakeScene scene(int(state.range(0)));
    auto& physics = PhysicsSystem::Get(*scene.rt);
    size_t pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Advance();
        state.ResumeTiming();
        physics.FixedStep();
        pairs += physics.touchingPairCount();
    }
    state.counters["pieces"] = double(state.range(0));
    state.counters["touching"] = benchmark::Counter(double(pairs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep_SnakePieces)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
