#include <gtest/gtest.h>
// Its own copy of the reader, to look at the faces the lookup names.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <cmath>
#include "engine/core/Log.hpp"
#include "engine/render/Font.hpp"

using namespace Engine;

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string text;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8DecodeTest, DecodesAndReplacesInvalidBytes) { EXPECT_EQ(Font::DecodeUtf8(GetParam().bytes), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Texts, Utf8DecodeTest,
                         ::testing::Values(Utf8Case{"Ascii", "x 3", U"x 3"},
                                           Utf8Case{"Chinese", "\xE6\x96\xB0\xE7\x9A\xAE", U"\u65B0\u76AE"},
                                           Utf8Case{"Emoji", "\xF0\x9F\x90\x8D", U"\U0001F40D"},
                                           Utf8Case{"Truncated", "a\xE6\x96", U"a\uFFFD\uFFFD"},
                                           Utf8Case{"Overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
                                           Utf8Case{"Surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
                                           Utf8Case{"StrayContinuation", "\x80z", U"\uFFFDz"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontTest, EncodeReversesDecode) {
    std::u32string t = U"Level \u7B2C7\u5173 \U0001F40D";
    EXPECT_EQ(Font::DecodeUtf8(Font::EncodeUtf8(t)), t);
}

TEST(FontTest, ChineseComesFromTheCjkFaceAndLatinFromDejaVu) {
    auto font = Font::Default();
    ASSERT_FALSE(Font::FindCjkFontFile().empty()) << "fonts-wqy-microhei is a build dependency";
    EXPECT_NE(font->FaceFileFor(U'A').find("DejaVuSans"), std::string::npos);
    std::string cjk = font->FaceFileFor(U'\u76AE');
    EXPECT_EQ(cjk, Font::FindCjkFontFile().substr(0, Font::FindCjkFontFile().find('#')));
    const GlyphInfo g = font->Glyph(U'\u76AE');
    EXPECT_FALSE(g.empty);
    // An ideograph is about one em wide, unlike the fallback box.
    EXPECT_NEAR(g.advance, font->basePixelSize(), font->basePixelSize() * 0.1f);
}

// The system's CJK face may be CFF (Noto Sans CJK), which the glyph rasteriser draws garbled:
// the lookup takes a face with TrueType outlines.
TEST(FontTest, TheFacesLookedUpHaveTrueTypeOutlines) {
    for (const std::string& face : {Font::FindCjkFontFile(), Font::FindLatinFontFile()}) {
        ASSERT_FALSE(face.empty());
        const size_t hash = face.find('#');
        const std::string path = face.substr(0, hash);
        const int index = hash == std::string::npos ? 0 : std::stoi(face.substr(hash + 1));
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), {});
        stbtt_fontinfo info{};
        ASSERT_TRUE(stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), index))) << face;
        EXPECT_EQ(info.cff.size, 0) << face << " has CFF outlines";
        EXPECT_NE(info.glyf, 0) << face;
    }
}

TEST(FontTest, WithoutACjkFaceChineseDrawsBoxesAndTheLogSaysSo) {
    Log::SetEchoToStderr(false);
    LogCapture log;
    auto font = Font::Build(Font::FindLatinFontFile(), "", 32.f);
    EXPECT_TRUE(log.Contains("no CJK font"));
    EXPECT_FALSE(font->HasGlyph(U'\u76AE'));
    const GlyphInfo box = font->Glyph(U'\u76AE');
    EXPECT_FALSE(box.empty);
    const GlyphInfo other = font->Glyph(U'\u65B0');
    EXPECT_EQ(box.u0, other.u0);  // one shared box
    EXPECT_TRUE(font->Glyph(U'A').advance > 0.f);
}

TEST(FontTest, GlyphsRasteriseIntoTheAtlasAndSurviveItsGrowth) {
    auto font = Font::Build(Font::FindLatinFontFile(), Font::FindCjkFontFile(), 64.f);
    const GlyphInfo a = font->Glyph(U'A');
    auto coverageAt = [&](const GlyphInfo& g) {
        const Texture& t = *font->atlas();
        int sum = 0;
        for (int y = int(g.v0 * t.height()); y < int(g.v1 * t.height()); ++y)
            for (int x = int(g.u0 * t.width()); x < int(g.u1 * t.width()); ++x)
                sum += t.pixels()[size_t(y) * t.width() + x];
        return sum;
    };
    EXPECT_EQ(coverageAt(a), 0) << "fields wait for an upload";
    font->atlas()->beforeUpload();
    int before = coverageAt(a);
    EXPECT_GT(before, 0);
    uint64_t version = font->layoutVersion();
    int startHeight = font->atlas()->height();
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) font->Glyph(c);
    EXPECT_GT(font->atlas()->height(), startHeight);
    EXPECT_GT(font->layoutVersion(), version);
    font->RasterisePending();
    EXPECT_EQ(coverageAt(font->Glyph(U'A')), before);
}

// The field along the middle row of a glyph's cell, left to right.
std::vector<int> MiddleRow(Font& font, const GlyphInfo& g) {
    font.RasterisePending();
    const Texture& t = *font.atlas();
    int x0 = int(std::lround(g.u0 * t.width())), x1 = int(std::lround(g.u1 * t.width()));
    int y = int(std::lround((g.v0 + g.v1) * 0.5f * t.height()));
    std::vector<int> row;
    for (int x = x0; x < x1; ++x) row.push_back(t.pixels()[size_t(y) * t.width() + x]);
    return row;
}

struct FieldCase {
    const char* name;
    char32_t codepoint;
    bool boxFont;  // a font without CJK faces, so the character draws as the fallback box
};

class GlyphFieldTest : public ::testing::TestWithParam<FieldCase> {};

// Across a stem the field rises from far outside (near 0) through the outline (128) to inside
// and falls back symmetrically, with the outline within a pixel of the ink box.
TEST_P(GlyphFieldTest, FieldCrossesHalfwayOnTheInkBoxEdges) {
    const FieldCase c = GetParam();
    Log::SetEchoToStderr(false);
    auto font = c.boxFont ? Font::Build(Font::FindLatinFontFile(), "", 64.f)
                          : Font::Build(Font::FindLatinFontFile(), Font::FindCjkFontFile(), 64.f);
    const GlyphInfo g = font->Glyph(c.codepoint);
    ASSERT_FALSE(g.empty);
    EXPECT_FLOAT_EQ(g.pad, font->distanceRange());
    std::vector<int> row = MiddleRow(*font, g);
    const int pad = int(g.pad), ink = int(g.x1 - g.x0);
    ASSERT_EQ(int(row.size()), ink + 2 * pad);
    EXPECT_LT(row.front(), 20);
    EXPECT_LT(row.back(), 20);
    EXPECT_GT(*std::max_element(row.begin(), row.end()), 140);
    auto firstAbove = std::find_if(row.begin(), row.end(), [](int v) { return v >= 128; }) - row.begin();
    auto lastAbove = std::find_if(row.rbegin(), row.rend(), [](int v) { return v >= 128; }) - row.rbegin();
    EXPECT_NEAR(firstAbove, pad, 1.5);
    EXPECT_NEAR(lastAbove, pad, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphFieldTest,
                         ::testing::Values(FieldCase{"Stem", U'I', false}, FieldCase{"Ideograph", U'\u4E2D', false},
                                           FieldCase{"FallbackBox", U'\u4E2D', true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontTest, OutlineEdgesFallWithWidthUntilTheFieldRunsOut) {
    auto font = Font::Default();
    const float range = font->distanceRange();
    EXPECT_NEAR(font->OutlineEdge(0.f), 128.f / 255.f, 1e-4f);
    float previous = 1.f;
    for (float w : {0.f, range * 0.25f, range * 0.5f, range * 0.9f}) {
        float e = font->OutlineEdge(w);
        EXPECT_LT(e, previous) << w;
        EXPECT_GT(e, 0.f) << w;
        previous = e;
    }
    EXPECT_FLOAT_EQ(font->OutlineEdge(range * 3.f), font->OutlineEdge(range));
    EXPECT_FLOAT_EQ(font->OutlineEdge(-1.f), font->OutlineEdge(0.f));
}

}  // namespace
