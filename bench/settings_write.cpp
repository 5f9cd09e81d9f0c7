// Cost of one settings write on the frame thread: the player record saved to a store on disk,
// as every coin, level and skin change does.
#include <benchmark/benchmark.h>
#include <filesystem>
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

}  // namespace

BENCHMARK_MAIN();
