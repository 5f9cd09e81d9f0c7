// Frame time of the game in a window: level 1 played by the bot at 540 x 960 with the OpenGL
// renderer, a fixed number of frames after the level has loaded, each frame timed from its start
// to the end of its drawing (glFinish) with no frame-rate cap. Reports the median and the 90th
// percentile frame, fps at the median, and the processor time of all the process's threads per
// frame (cpu_ms: the work, steady on a busy machine), with the draws, the draws into the shadow map
// and the triangles of the cameras' draws per frame. Needs a display; for software GL on four cores:
//
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4 taskset -c 0-3
//     xvfb-run -a -s "-screen 0 540x960x24" build/bench/bench_window_frame
//
// Arguments: MSAA samples (0: none) and the shadow map's size.
//
// Times on a shared machine wander; for instruction counts (the driver's threads and compiled
// shaders included), WYRM_BENCH_FRAMES=N times N frames of the defaults only, and under
// `valgrind --tool=callgrind --instr-atstart=no` only those frames are counted:
//
//   WYRM_BENCH_FRAMES=20 LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=4 xvfb-run -a -s "-screen 0 540x960x24"
//     valgrind --tool=callgrind --instr-atstart=no build/bench/bench_window_frame
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif
#include "content/AutoPlayer.hpp"
#include "content/MainScene.hpp"
#include "content/RewardContent.hpp"
#include "engine/core/Core.hpp"
#include "engine/io/SettingsStore.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/flow/ConfigRecords.hpp"
#include "game/flow/GameManager.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kWarmUp = 150;  // the level built, the programs linked, the bot running
constexpr int kTimed = 600;

void BM_WindowFrame(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    auto rt = std::make_unique<Runtime>();
    rt->SetClock(std::make_unique<ManualClock>(int64_t(1798020000) * 1000000000LL), true);
    SettingsStore::Get(*rt);
    WindowOptions wo;
    wo.width = 540;
    wo.height = 960;
    wo.vsync = false;
    auto window = Window::Create(wo);
    if (!window) {
        state.SkipWithError("no window (run under Xvfb)");
        return;
    }
    rt->AddSystem(std::make_unique<InputSystem>(window.get(), window->drawableWidth(), window->drawableHeight()));
    auto gl = RenderSystem::CreateGl(*window);
    if (!gl) {
        state.SkipWithError("no OpenGL 3.3");
        return;
    }
    RenderSystem* render = rt->AddSystem(std::move(gl));
    UiSystem& ui = UiSystem::Get(*rt);
    ui.SetScreenSize(render->width(), render->height());
    for (auto& overlay : ui.OverlaySources()) render->AddOverlay(overlay);

    GameConfigs configs = LoadGameConfigs(WYRM_DEFAULT_ASSETS_DIR);
    Content::RegisterContent(*rt);
    Content::RegisterRewardContent(*rt);
    Content::BuildMainScene(configs);
    Content::SpawnWired("AutoPlayer", [](GameObject& go) { go.AddComponent<Content::AutoPlayer>(); });
    render->settings().msaaSamples = int(state.range(0));
    render->settings().shadowResolution = int(state.range(1));

    auto step = [&] {
        Application::SetTargetFrameRate(-1);  // no cap: the frame's own cost
        render->settings().msaaSamples = int(state.range(0));
        render->settings().shadowResolution = int(state.range(1));
        rt->Step(kFrame);
        window->MakeCurrent();
        glFinish();
    };
    for (int i = 0; i < kWarmUp; ++i) step();
    std::vector<double> ms;
    int draws = 0, shadowDraws = 0, playing = 0;
    double triangles = 0;
    // The whole process's processor time (the driver's threads too): the work a frame takes,
    // whatever else the machine runs meanwhile.
    auto cpuSeconds = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    };
    const double cpuStart = cpuSeconds();
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
        draws += render->stats().drawCalls;
        shadowDraws += render->stats().shadowDraws;
        triangles += double(render->stats().triangles);
        playing += GameManager::GameState == EnumGameState::Playing;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    const double cpuPerFrame = (cpuSeconds() - cpuStart) / double(std::max<size_t>(1, ms.size()));
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["fps"] = 1000.0 / median;
    state.counters["draws"] = double(draws) / double(ms.size());
    state.counters["shadow_draws"] = double(shadowDraws) / double(ms.size());
    state.counters["triangles"] = triangles / double(ms.size());
    state.counters["cpu_ms"] = cpuPerFrame * 1000.0;
    state.counters["playing"] = double(playing) / double(ms.size());
    rt.reset();  // the renderer lets go of its context before the window goes
}

}  // namespace

int main(int argc, char** argv) {
    const char* fixed = std::getenv("WYRM_BENCH_FRAMES");
    const int frames = fixed ? std::atoi(fixed) : 0;
    auto* b = benchmark::RegisterBenchmark("BM_WindowFrame", BM_WindowFrame)->ArgNames({"msaa", "shadowmap"});
    b->Args({0, 1024});  // the defaults
    if (frames <= 0) b->Args({2, 1024})->Args({4, 1024})->Args({0, 2048});
    b->Iterations(frames > 0 ? frames : kTimed)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
