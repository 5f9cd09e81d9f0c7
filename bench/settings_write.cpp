// Cost of one settings write on the frame thread: the player record saved to a store on disk,
// as every coin, level and skin change does. BM_SettingsWriteSlowest times each of 10,000
// writes on their own, 50 us apart (a game makes a few a second), and reports the slowest
// (slowest_ms), the 99.9th percentile and how many took over 0.1 ms: a write that had to wait
// for the disk (a checkpoint's or a new journal's sync) shows there, not in the mean. On a
// loaded machine the scheduler alone stalls a thread for a millisecond now and then; to see
// where the syncs happen, count them per thread:
//   strace -f -e trace=fsync,fdatasync build/bench/bench_settings_write --benchmark_filter=Slowest
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>
#include <string>
#include <unistd.h>
#include "engine/core/Log.hpp"
#include "engine/io/SettingsStore.hpp"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

void BM_SettingsWrite(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    fs::path dir = fs::temp_directory_path() / ("wyrm-bench-store-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        SettingsStore store((dir / "settings.db").string());
        int gold = 0;
        for (auto _ : state) {
            std::string record = "{\"Gold\":" + std::to_string(++gold) +
                                 ",\"Level\":12,\"SkinId\":3,\"SkinList\":[2,3,7],\"SkinStep\":0,\"IsAudio\":true,"
                                 "\"IsVibration\":true,\"AdsPlanSkinIndex\":1}";
            store.SetString("Wyrmpath_PlayerData", record);
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond);

void BM_SettingsWriteSlowest(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    fs::path dir = fs::temp_directory_path() / ("wyrm-bench-store-slow-" + std::to_string(::getpid()));
    constexpr int kWrites = 10000;
    std::vector<double> ms(kWrites);
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            SettingsStore store((dir / "settings.db").string());
            for (int i = 0; i < kWrites; ++i) {
                for (auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
                     std::chrono::steady_clock::now() < until;) {
                }
                std::string record = "{\"Gold\":" + std::to_string(i) +
                                     ",\"Level\":12,\"SkinId\":3,\"SkinList\":[2,3,7],\"SkinStep\":0,\"IsAudio\":true,"
                                     "\"IsVibration\":true,\"AdsPlanSkinIndex\":1}";
                const auto t0 = std::chrono::steady_clock::now();
                store.SetString("Wyrmpath_PlayerData", record);
                ms[static_cast<size_t>(i)] =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            }
            store.Flush(std::chrono::seconds(10));
            state.counters["checkpoints"] = store.checkpointCount();
        }
        fs::remove_all(dir);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["slowest_ms"] = ms.back();
    state.counters["p999_ms"] = ms[static_cast<size_t>(kWrites * 0.999)];
    state.counters["median_ms"] = ms[kWrites / 2];
    state.counters["over_0.1ms"] = static_cast<double>(std::count_if(ms.begin(), ms.end(),
                                                                     [](double v) { return v > 0.1; }));
}
BENCHMARK(BM_SettingsWriteSlowest)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
