// Cost of one frame of play: the snake's fixed steps (movement and trail), updates, the spline
// copy, the body mesh and the late update, with 50 and with 500 segments.
#include <benchmark/benchmark.h>
#include <memory>
#include "content/MainScene.hpp"
#include "content/SnakeContent.hpp"
#include "engine/core/Core.hpp"
#include "engine/io/SettingsStore.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/snake/PlayerController.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {

struct PlayScene {
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();
    PlayerController* pc = nullptr;

    explicit PlayScene(int segments) {
        Log::SetEchoToStderr(false);
        rt->MakeCurrent();
        SettingsStore::Get(*rt);
        auto ctrl = std::make_shared<PlayerCtrlData>();
        ctrl->NodeMaxLenght = 500;
        Content::SpawnWired("DataManager", [&](GameObject& go) {
            auto* dm = go.AddComponent<DataManager>();
            dm->GamePlayerCtrlData = ctrl;
            dm->GameDataCfg = std::make_shared<GameDataConfig>();
            dm->SkinCfgData = std::make_shared<SkinCfgData>();
        });
        Content::RegisterSnakeContent(*rt);
        GameObject* snake = Instantiate(Resources::LoadTemplate(Content::kSnakePath));
        pc = snake->GetComponentInChildren<PlayerController>();
        pc->SegmentCount = segments;
        pc->Init();
        GameManager::GameState = EnumGameState::Playing;
        SnakeJoystick::Shared().Set(0.3f, 0.f);
        // Run in until the body trails the head and the history is full.
        rt->StepFrames(240, 1.f / 60.f);
    }
};

void BM_PlayFrame(benchmark::State& state) {
    PlayScene scene(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        // Weave so that the segments keep stepping along a curved path.
        if (++frame % 60 == 0) SnakeJoystick::Shared().Set(frame % 120 == 0 ? 0.5f : -0.5f, 0.f);
        scene.rt->Step(1.f / 60.f);
    }
    state.counters["segments"] = scene.pc->segmentCount();
    SnakeJoystick::Shared().Reset();
}

}  // namespace

BENCHMARK(BM_PlayFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
