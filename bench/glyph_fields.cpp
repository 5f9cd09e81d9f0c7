// Distance fields for the glyphs of the loading cover's text (the first frame's text), made as a
// renderer's first upload of the atlas makes them.
#include <benchmark/benchmark.h>
#include <string>
#include "engine/render/Font.hpp"

using namespace Engine;

namespace {

void BM_LoadingCoverGlyphFields(benchmark::State& state) {
    const std::string latin = Font::FindLatinFontFile();
    if (latin.empty()) {
        state.SkipWithError("no Latin font file");
        return;
    }
    const std::u32string text = U"WyrmpathGrow long. Dodge blades.0%Loading level...";
    int glyphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto font = Font::Build(latin, "");
        for (char32_t c : text) font->Glyph(c);
        state.ResumeTiming();
        font->RasterisePending();
        benchmark::DoNotOptimize(font->atlas()->pixels().data());
    }
    for (char32_t c : text) glyphs += c != U' ';
    state.counters["chars"] = glyphs;
}
BENCHMARK(BM_LoadingCoverGlyphFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
