// The designers' level picture: its text is drawn, a hazard's reach stands out, the legend tells
// the operations apart, and its layout cuts no item and stacks no label on another.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include "engine/render/Texture.hpp"
#include "tools/levels/PreviewLayout.hpp"

namespace fs = std::filesystem;

TEST(LevelPreviewTest, DrawsTheHeaderTextAndTheHazardsReach) {
    const fs::path dir = fs::temp_directory_path() / ("wyrm-preview-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string cmd = std::string(WYRM_PREVIEW_PATH " --level 3 --out ") + dir.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    auto png = Engine::Texture::LoadPng((dir / "level_003.png").string());
    fs::remove_all(dir);
    ASSERT_TRUE(png);
    // White letters with their dark outline in the header strip; the level's blade hatched in red.
    int white = 0, outline = 0, red = 0;
    for (int y = 0; y < png->height(); ++y)
        for (int x = 0; x < png->width(); ++x) {
            const Engine::Color c = png->GetPixel(x, y);
            if (y < 40) {
                white += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
                outline += c.r < 0.2f && c.g < 0.2f && c.b < 0.3f;
            }
            red += c.r > 0.9f && c.g < 0.35f && c.b < 0.35f;
        }
    EXPECT_GT(white, 200);
    EXPECT_GT(outline, 200);
    EXPECT_GT(red, 100);
}

TEST(LevelPreviewTest, TheLegendShowsFourDistinctOperationsAndTheStartIsMarked) {
    const fs::path dir = fs::temp_directory_path() / ("wyrm-preview-legend-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string cmd = WYRM_PREVIEW_PATH " --level 1 --out " + dir.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    auto png = Engine::Texture::LoadPng((dir / "level_001.png").string());
    fs::remove_all(dir);
    ASSERT_TRUE(png);
    // The swatches of add, subtract, multiply and divide, in the strip under the columns: each
    // colour found there, and no two alike.
    const uint32_t ops[] = {0x16D160, 0xFF8A00, 0x1E8CFF, 0xD0187C};
    auto hex = [](const Engine::Color& c) {
        auto b = [](float v) { return static_cast<uint32_t>(std::lround(v * 255.f)); };
        return b(c.r) << 16 | b(c.g) << 8 | b(c.b);
    };
    for (uint32_t op : ops) {
        int found = 0;
        for (int y = png->height() - 90; y < png->height(); ++y)
            for (int x = 0; x < png->width(); ++x) found += hex(png->GetPixel(x, y)) == op;
        EXPECT_GT(found, 100) << std::hex << op;
    }
    for (size_t a = 0; a < 4; ++a)
        for (size_t b = a + 1; b < 4; ++b) {
            const auto d = [&](int shift) { return std::abs(int(ops[a] >> shift & 255) - int(ops[b] >> shift & 255)); };
            EXPECT_GT(d(16) + d(8) + d(0), 150) << a << " " << b;
        }
    // The start marker's green above the legend.
    int start = 0;
    for (int y = 0; y < png->height() - 90; ++y)
        for (int x = 0; x < png->width(); ++x) start += hex(png->GetPixel(x, y)) == 0x35E07A;
    EXPECT_GT(start, 50);
}

TEST(LevelPreviewLayout, ColumnsBreakBetweenThingsAndLabelsStayApart) {
    using LevelPreview::Span;
    struct Case {
        const char* what;
        std::vector<Span> spans;
        std::vector<float> starts;
    } cases[] = {
        {"nothing in the way", {}, {-15.f, 45.f, 105.f}},
        {"a tower on the break moves it back", {{43.f, 47.f}}, {-15.f, 42.5f, 102.5f}},
        {"a long reach past the break moves it on", {{30.f, 48.f}, {47.f, 52.f}}, {-15.f, 52.5f, 112.5f}},
    };
    for (const Case& c : cases) {
        const auto starts = LevelPreview::ColumnStarts(-15.f, 140.f, 60.f, c.spans, 16.f);
        EXPECT_EQ(starts, c.starts) << c.what;
        for (float b : starts)
            for (const Span& s : c.spans) EXPECT_FALSE(b > s.z0 && b < s.z1) << c.what << ": break at " << b;
    }
    EXPECT_EQ(LevelPreview::ColumnOf({-15.f, 45.f}, 44.9f), 0);
    EXPECT_EQ(LevelPreview::ColumnOf({-15.f, 45.f}, 45.f), 1);
    EXPECT_EQ(LevelPreview::ColumnOf({-15.f, 45.f}, -20.f), 0);

    // Three labels asked for at one place end up apart; one with room stays where it was asked.
    LevelPreview::LabelPlacer placer;
    const LevelPreview::Rect here{100, 100, 160, 116}, away{400, 100, 460, 116};
    std::vector<LevelPreview::Rect> got = {placer.Place(here), placer.Place(here), placer.Place(here), placer.Place(away)};
    for (size_t a = 0; a < got.size(); ++a)
        for (size_t b = a + 1; b < got.size(); ++b) EXPECT_FALSE(got[a].Overlaps(got[b], 0.f)) << a << " " << b;
    EXPECT_EQ(got[0].y0, here.y0);
    EXPECT_EQ(got[3].y0, away.y0);
}
