#include <gtest/gtest.h>
#include "engine/ui/UiFixture.hpp"

using namespace Engine;

namespace {

UiRect GlyphExtent(const TextLayout& l) {
    Vector2 mn(1e9f), mx(-1e9f);
    for (auto& g : l.glyphs) {
        mn = glm::min(mn, Vector2(g.x0, g.y0));
        mx = glm::max(mx, Vector2(g.x1, g.y1));
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

struct AlignCase {
    TextAnchor anchor;
    int column, row;  // 0 left/top, 1 centre, 2 right/bottom
    friend void PrintTo(const AlignCase& c, std::ostream* os) { *os << "column " << c.column << " row " << c.row; }
};

class TextAlignmentTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignmentTest, PlacesTheBlockAtItsAnchorInTheBox) {
    const AlignCase c = GetParam();
    auto font = Font::Default();
    TextLayoutSettings s;
    s.fontSize = 40;
    s.alignment = c.anchor;
    s.width = 600;
    s.height = 300;
    TextLayout l = font->Layout(U"Wyrm 12", s);
    UiRect e = GlyphExtent(l);
    float slackX = 600 - l.contentWidth, slackY = 300 - l.contentHeight;
    float expectLeft = slackX * c.column * 0.5f;
    float expectTop = 300 - slackY * c.row * 0.5f;
    // Glyph ink sits within a few pixels of the block's advance box.
    EXPECT_NEAR(e.xMin(), expectLeft, 6.f);
    EXPECT_NEAR(e.xMax(), expectLeft + l.contentWidth, 6.f);
    EXPECT_LE(e.yMax(), expectTop + 0.5f);
    EXPECT_GT(e.yMax(), expectTop - l.contentHeight * 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, TextAlignmentTest,
    ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 0}, AlignCase{TextAnchor::UpperCenter, 1, 0},
                      AlignCase{TextAnchor::UpperRight, 2, 0}, AlignCase{TextAnchor::MiddleLeft, 0, 1},
                      AlignCase{TextAnchor::MiddleCenter, 1, 1}, AlignCase{TextAnchor::MiddleRight, 2, 1},
                      AlignCase{TextAnchor::LowerLeft, 0, 2}, AlignCase{TextAnchor::LowerCenter, 1, 2},
                      AlignCase{TextAnchor::LowerRight, 2, 2}));

struct WrapCase {
    const char* name;
    std::u32string text;
    std::u32string widest;  // the box is just wider than this text
    std::vector<size_t> glyphsPerLine;
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
};

class TextWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrapTest, BreaksIntoLinesNoWiderThanTheBox) {
    const WrapCase c = GetParam();
    auto font = Font::Default();
    TextLayoutSettings s;
    s.fontSize = 40;
    s.width = font->MeasureWidth(c.widest, 40) + 1.f;
    TextLayout l = font->Layout(c.text, s);
    std::vector<size_t> perLine(l.lineWidths.size(), 0);
    for (auto& g : l.glyphs) ++perLine[size_t(g.line)];
    EXPECT_EQ(perLine, c.glyphsPerLine);
    for (float w : l.lineWidths) EXPECT_LE(w, s.width);
    EXPECT_TRUE(l.fits);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextWrapTest,
                         ::testing::Values(WrapCase{"FitsOnOneLine", U"Tap to play", U"Tap to play", {9}},
                                           WrapCase{"AtSpaces", U"collect coins now", U"collect coins", {12, 3}},
                                           WrapCase{"SpacesDoNotStartALine", U"ab    cd", U"ab", {2, 2}},
                                           WrapCase{"LongWordBreaksAnywhere", U"WWWWWWWWWW", U"WWW", {3, 3, 3, 1}},
                                           WrapCase{"ChineseBreaksBetweenCharacters",
                                                    U"\u89C2\u770B\u89C6\u9891\u83B7\u5F97\u4E09",
                                                    U"\u89C2\u770B\u89C6",
                                                    {3, 3, 1}},
                                           WrapCase{"ChineseAfterLatin", U"Lv\u7B2C\u4E00\u5173", U"Lv\u7B2C", {3, 2}},
                                           WrapCase{"Newlines", U"a\nb\n\nc", U"abc", {1, 1, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

class TextComponentTest : public WyrmTest::UiFixture {};

TEST_F(TextComponentTest, BestFitShrinksALongLabelUntilItFits) {
    Text* t = UiBuilder::CreateText("NormalMoneyText", canvas(), "Collect three times the coins after the video", 60);
    t->rectTransform()->SetSizeDelta({400, 120});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 60;
    const TextLayout& l = t->layout();
    EXPECT_LT(l.fontSize, 60.f);
    EXPECT_GE(l.fontSize, 10.f);
    EXPECT_TRUE(l.fits);
    EXPECT_LE(l.contentHeight, 120.f);
    // One size up would not fit.
    TextLayoutSettings s;
    s.fontSize = l.fontSize + 1;
    s.width = 400;
    s.height = 120;
    EXPECT_FALSE(t->resolvedFont().Layout(Font::DecodeUtf8(t->text), s).fits);

    t->text = "12";
    EXPECT_EQ(t->layout().fontSize, 60.f);  // short text grows back to the maximum
}

TEST_F(TextComponentTest, OutlineAndShadowDrawOneCopyBehindTheGlyphs) {
    Text* t = UiBuilder::CreateText("NumText", canvas(), "23 m", 40, Color::White());
    UiGeometry plain;
    t->Populate(plain);
    ASSERT_EQ(plain.quads.size(), 3u);
    for (const UiQuad& q : plain.quads) EXPECT_FLOAT_EQ(q.edge, 0.5f);

    struct Case {
        const char* name;
        Text::Effect effect;
        Vector2 distance;
        bool grown;    // cut outside the glyphs' outline
        bool shifted;  // moved by the distance
    };
    const Case cases[] = {
        {"outline", Text::Effect::Outline, {3.f, 3.f}, true, false},
        {"outline, thickness taken from the larger axis", Text::Effect::Outline, {-1.f, 3.f}, true, false},
        {"shadow", Text::Effect::Shadow, {2.f, -2.f}, false, true},
    };
    float edgeAt3 = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t->effect = c.effect;
        t->effectColor = Color::Black();
        t->effectDistance = c.distance;
        UiGeometry g;
        t->Populate(g);
        ASSERT_EQ(g.quads.size(), 6u);
        EXPECT_TRUE(g.alphaTexture);
        EXPECT_EQ(g.texture, t->resolvedFont().atlas());
        for (size_t i = 0; i < 3; ++i) {
            const UiQuad& under = g.quads[i];
            const UiQuad& text = g.quads[i + 3];
            EXPECT_EQ(under.color, Color::Black());
            EXPECT_EQ(text.color, Color::White());
            EXPECT_FLOAT_EQ(text.edge, 0.5f);
            if (c.grown)
                EXPECT_LT(under.edge, 0.5f);
            else
                EXPECT_FLOAT_EQ(under.edge, 0.5f);
            Vector2 shift = under.p[0] - text.p[0];
            EXPECT_NEAR(shift.x, c.shifted ? c.distance.x : 0.f, 1e-4f);
            EXPECT_NEAR(shift.y, c.shifted ? c.distance.y : 0.f, 1e-4f);
        }
        if (c.grown && edgeAt3 == 0.f) edgeAt3 = g.quads[0].edge;
        if (c.grown) {
            EXPECT_FLOAT_EQ(g.quads[0].edge, edgeAt3);
        }
    }
    // The same canvas thickness is a wider cut in the field on smaller text.
    t->effect = Text::Effect::Outline;
    t->effectDistance = {3.f, 3.f};
    t->fontSize = 20;
    UiGeometry small;
    t->Populate(small);
    EXPECT_LT(small.quads[0].edge, edgeAt3);
}

TEST_F(TextComponentTest, ChineseLabelDrawsIdeographsNotBoxes) {
    Text* t = UiBuilder::CreateText("Title", canvas(), "\xE6\x96\xB0\xE7\x9A\xAE\xE8\x82\xA4", 50);  // three ideographs
    const TextLayout& l = t->layout();
    ASSERT_EQ(l.glyphs.size(), 3u);
    for (auto& g : l.glyphs) EXPECT_TRUE(t->resolvedFont().HasGlyph(g.codepoint));
    EXPECT_NE(t->resolvedFont().FaceFileFor(l.glyphs[0].codepoint), t->resolvedFont().FaceFileFor(U'A'));
}

}  // namespace
