// Cost of one whole frame of play as the game runs it: fixed steps (movement, trail, physics,
// contacts), updates, the spline copy, body bending and colliders, tweens, the UI and the draw
// list (built for the null renderer as for a window), at 50, 100, 200 and 500 segments.
//
// The level is a long straight track of the game's own pieces. Each run-in starts it afresh and
// drives a 12-segment snake far enough to record a path longer than the whole body, then grows the
// snake to its length on that path, so every segment is out on the track and walks in every step.
// The head runs at 15 units a second (the game's is 5), so the 1,001 recorded positions reach past
// 500 segments. The timed frames weave, pass a number wall that adds 5 segments, and cut the tail
// with a blade dropped onto the body; then the level is started again, untimed.
//
// Counters per timed frame: `segments`, `moving` (segments whose place changed in the frame),
// `draws` (the draw list's draw calls) and `shadow_draws` (those into the shadow map). Frames last
// 1/50 s, one fixed step each.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>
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
#include "game/flow/LevelManager.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SnakeJoystick.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {

constexpr float kFrame = 1.f / 50.f;
constexpr float kSpeed = 15.f;
constexpr int kStartSegments = 12;
constexpr int kWallAdds = 5;
// Recorded positions when the snake grows: enough for 500 segments, short of the ring's wrap, so
// the growth lays every new segment on the path.
constexpr int kRunInSteps = 860;
constexpr int kTimedFrames = 240;
constexpr int kBladeFrame = 140;  // the blade drops onto the body
constexpr int kBladeGone = 170;
constexpr float kLevelLength = 500.f;

LevelItemCfg Piece(const std::string& name, float z) {
    LevelItemCfg c;
    c.ItemName = name;
    c.Position = {0.f, 0.f, z};
    c.Rotate = Quat::identity;
    c.Scale = Vector3(1.f);
    return c;
}

// A straight track of 50-unit pieces with one full-width wall that the head reaches in the timed
// frames' first second.
std::shared_ptr<LevelCfgData> LongLevel() {
    auto level = std::make_shared<LevelCfgData>();
    level->name = "bench-long";
    level->LevelGroundCfgs.push_back(Piece("Ground_Start", -15.f));
    for (float z = 0.f; z < kLevelLength; z += 50.f) level->LevelGroundCfgs.push_back(Piece("Ground_Straight_50", z));
    const float headAtTimed = -10.f + float(kRunInSteps) * kSpeed * 0.02f;
    LevelItemCfg wall = Piece("Wall_Single", headAtTimed + 6.f);
    wall.WallNumList = {kWallAdds};
    wall.WallCalTypeList = {EnumDoorNumType::Add};
    level->LevelItemCfgs.push_back(wall);
    level->FinishPos = {0.f, 0.f, kLevelLength};
    return level;
}

struct LevelScene {
    std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();
    PlayerController* pc = nullptr;
    RenderSystem* render = nullptr;
    int segments;
    int frame = 0;
    Ref<GameObject> blade;
    std::vector<Vector3> before;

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
        ctrl->SpeedV = kSpeed;
        configs.playerCtrl = ctrl;
        auto game = std::make_shared<GameDataConfig>(*configs.game);
        game->LevelCfgDatas[0] = LongLevel();
        configs.game = game;
        Content::RegisterContent(*rt);
        Content::RegisterRewardContent(*rt);
        Content::BuildMainScene(configs);
        Restart();
    }

    void Restart() {
        if (GameObject* b = blade.get()) DestroyImmediate(b);
        GameManager* gm = GameManager::Instance();
        SnakeJoystick::Shared().Reset();
        gm->ChangeGameProcedure(EnumGameState::InitLevel);
        for (int i = 0; i < 900 && GameManager::GameState != EnumGameState::LoadedLevel; ++i) rt->Step(kFrame);
        gm->StartGame();
        pc = rt->scene().FindObjectOfType<PlayerController>();
        frame = 0;
        while (pc->transform()->position().z < -10.f + float(kRunInSteps) * kSpeed * 0.02f) Frame();
        pc->AddNode(segments - kWallAdds - pc->segmentCount());
        for (int i = 0; i < 3; ++i) Frame();  // the new pieces built
        frame = 0;
    }

    // Weaves about the middle, so the segments keep walking a curved path.
    void Frame() {
        ++frame;
        if (frame == 1)
            SnakeJoystick::Shared().Set(0.6f, 0.f);
        else if (frame % 30 == 16)
            SnakeJoystick::Shared().Set(frame % 60 == 16 ? -0.6f : 0.6f, 0.f);
        rt->Step(kFrame);
    }

    // Drops a blade onto the body a few segments before the tail, as a blade the body runs into.
    void DropBlade() {
        const int at = std::max(5, pc->segmentCount() - 8);
        const Vector3 p = pc->wayPoints()[size_t(at)].Trans->position();
        GameObject* b = Instantiate(Resources::LoadTemplate(std::string(LevelManager::kItemPath) + "Blade"));
        b->transform()->SetPosition({p.x, 0.f, p.z});
        blade = b;
    }

    void Remember() {
        before.resize(size_t(pc->segmentCount()));
        for (size_t i = 0; i < before.size(); ++i) before[i] = pc->wayPoints()[i].Trans->position();
    }
    int Moved() const {
        int moved = 0;
        const size_t n = std::min(before.size(), size_t(pc->segmentCount()));
        for (size_t i = 0; i < n; ++i) moved += pc->wayPoints()[i].Trans->position() != before[i];
        return moved;
    }
};

void BM_PlayFrame(benchmark::State& state) {
    LevelScene scene(static_cast<int>(state.range(0)));
    double segments = 0, draws = 0, shadowDraws = 0, moving = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (scene.frame >= kTimedFrames || GameManager::GameState != EnumGameState::Playing) scene.Restart();
        if (scene.frame + 1 == kBladeFrame) scene.DropBlade();
        if (scene.frame + 1 == kBladeGone)
            if (GameObject* b = scene.blade.get()) Destroy(b);
        scene.Remember();
        const auto start = std::chrono::steady_clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        scene.Frame();
        CALLGRIND_TOGGLE_COLLECT;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        moving += scene.Moved();
        segments += scene.pc->segmentCount();
        draws += scene.render->stats().drawCalls;
        shadowDraws += scene.render->stats().shadowDraws;
        ++frames;
    }
    const double n = double(std::max<int64_t>(1, frames));
    state.counters["segments"] = segments / n;
    state.counters["moving"] = moving / n;
    state.counters["draws"] = draws / n;
    state.counters["shadow_draws"] = shadowDraws / n;
    SnakeJoystick::Shared().Reset();
}

}  // namespace

BENCHMARK(BM_PlayFrame)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // WYRM_BENCH_FRAMES=N adds BM_PlayFrameFixed, which plays exactly N frames: the same frames
    // in every build, for counting instructions under callgrind.
    if (const char* n = std::getenv("WYRM_BENCH_FRAMES"); n && std::atoi(n) > 0)
        benchmark::RegisterBenchmark("BM_PlayFrameFixed", BM_PlayFrame)
            ->Arg(50)
            ->Arg(100)
            ->Arg(200)
            ->Arg(500)
            ->Iterations(std::atoi(n))
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
