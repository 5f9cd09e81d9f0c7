// Calling a multicast event: listeners of spline nodes and curves, UI controls and the toolkit's
// bus. The cost per listener must not grow with the length of the list.
#include <benchmark/benchmark.h>
#include <vector>
#include "engine/core/Event.hpp"

using namespace Engine;

namespace {

void BM_EventInvoke(benchmark::State& state) {
    Event<int> ev;
    std::vector<Subscription> subs;
    int sum = 0;
    for (int64_t i = 0; i < state.range(0); ++i) subs.push_back(ev.Add([&sum](int v) { sum += v; }));
    for (auto _ : state) {
        ev.Invoke(1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventInvoke)->Arg(1)->Arg(8)->Arg(64)->Arg(512);

}  // namespace

BENCHMARK_MAIN();
