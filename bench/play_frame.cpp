// Cost of one whole frame of play in the first level with the default skin, as the game runs it:
// fixed steps (movement, trail, physics, contacts), updates, the spline copy, body bending and
// colliders, tweens, the UI and the draw list (built for the null renderer as for a window),
// at 50, 100, 200 and 500 segments.
//
// Each run-in starts the level afresh, grows the snake to its length and lets the body trail the
// head; the timed frames end before the first wall would change the length, and the level is
// started again (untimed) as often as the benchmark asks for more frames.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
// Under `valgrind --tool=callgrind --collect-atstart=no`, only the timed frames are counted.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif
#include "content/MainScene.hpp"
#include "content/RewardContent.hpp"
#include "engine/core/Core.hpp"
#include "engine/io/SettingsStore.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/flow/ConfigRecords.hpp"
#include "game/flow/GameManager.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SnakeJoystick.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kRunIn = 40;         // frames after the start: the head leaves the stacked tail
constexpr int kTimedFrames = 110;  // then timed frames, over before the first wall

struct LevelScene {
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();
    PlayerController* pc = nullptr;
    RenderSystem* render = nullptr;
    int segments;
    int frame = 0;

    explicit LevelScene(int segments) : segments(segments) {
        Log::SetEchoToStderr(false);
        rt->MakeCurrent();
        rt->SetClock(std::make_unique<ManualClock>(int64_t(1798020000) * 1000000000LL), true);
        SettingsStore::Get(*rt);
        rt->AddSystem(std::make_unique<InputSystem>(nullptr, 540, 960));
        render = rt->AddSystem(RenderSystem::CreateNull(540, 960));
        UiSystem& ui = UiSystem::Get(*rt);
        ui.SetScreenSize(540, 960);
        for (auto& overlay : ui.OverlaySources()) render->AddOverlay(overlay);

        GameConfigs configs = LoadGameConfigs(WYRM_DEFAULT_ASSETS_DIR);
        auto ctrl = std::make_shared<PlayerCtrlData>(*configs.playerCtrl);
        ctrl->NodeMaxLenght = PlayerController::kHardSegmentLimit;
        configs.playerCtrl = ctrl;
        Content::RegisterContent(*rt);
        Content::RegisterRewardContent(*rt);
        Content::BuildMainScene(configs);
        Restart();
    }

    void Restart() {
        GameManager* gm = GameManager::Instance();
        SnakeJoystick::Shared().Reset();
        gm->ChangeGameProcedure(EnumGameState::InitLevel);
        for (int i = 0; i < 600 && GameManager::GameState != EnumGameState::LoadedLevel; ++i) rt->Step(kFrame);
        gm->StartGame();
        rt->Step(kFrame);
        pc = rt->scene().FindObjectOfType<PlayerController>();
        pc->AddNode(segments - pc->segmentCount());
        for (int i = 0; i < kRunIn; ++i) Frame();
        frame = 0;
    }

    // Weaves, so the segments keep walking a curved path.
    void Frame() {
        ++frame;
        if (frame % 30 == 1) SnakeJoystick::Shared().Set(frame % 60 == 1 ? 0.6f : -0.6f, 0.f);
        rt->Step(kFrame);
    }
};

void BM_PlayFrame(benchmark::State& state) {
    LevelScene scene(static_cast<int>(state.range(0)));
    double segments = 0, draws = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (scene.frame >= kTimedFrames) {
            state.PauseTiming();
            scene.Restart();
            state.ResumeTiming();
        }
        CALLGRIND_TOGGLE_COLLECT;
        scene.Frame();
        CALLGRIND_TOGGLE_COLLECT;
        segments += scene.pc->segmentCount();
        draws += scene.render->stats().drawCalls;
        ++frames;
    }
    state.counters["segments"] = segments / double(std::max<int64_t>(1, frames));
    state.counters["draws"] = draws / double(std::max<int64_t>(1, frames));
    SnakeJoystick::Shared().Reset();
}

}  // namespace

BENCHMARK(BM_PlayFrame)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // WYRM_BENCH_FRAMES=N adds BM_PlayFrameFixed, which plays exactly N frames: the same frames
    // in every build, for counting instructions under callgrind.
    if (const char* n = std::getenv("WYRM_BENCH_FRAMES"); n && std::atoi(n) > 0)
        benchmark::RegisterBenchmark("BM_PlayFrameFixed", BM_PlayFrame)
            ->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Iterations(std::atoi(n))->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
