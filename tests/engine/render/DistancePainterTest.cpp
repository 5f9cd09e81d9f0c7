// Pictures painted from signed distances: layers laid over one another in order with one-pixel
// edges, transparent pixels keeping the picture's own colour, painted only when first read.
#include <gtest/gtest.h>
#include "engine/render/DistancePainter.hpp"

using namespace Engine;

namespace {

using Layer = DistancePainter::Layer;

// A vertical edge at x = edge: inside (negative) to its left.
DistancePainter::Distance LeftOf(float edge) {
    return [edge](float x, float) { return x - edge; };
}

void ExpectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST(DistancePainter, LayersAreLaidOverOneAnotherInOrder) {
    const Color red = Color::Red(), blue(0.f, 0.f, 1.f, 1.f), halfGreen(0.f, 1.f, 0.f, 0.5f);
    struct Case {
        const char* name;
        std::vector<Layer> layers;
        float x;
        Color want;
    } cases[] = {
        {"inside one layer", {{LeftOf(10.f), red}}, 2.f, red},
        {"on its edge half covered", {{LeftOf(10.f), red}}, 10.f, Color(1.f, 0.f, 0.f, 0.5f)},
        {"a layer's alpha scales its coverage", {{LeftOf(10.f), halfGreen}}, 2.f, Color(0.f, 1.f, 0.f, 0.5f)},
        {"the later layer covers the earlier", {{LeftOf(10.f), blue}, {LeftOf(10.f), red}}, 2.f, red},
        {"half of the later over all of the earlier",
         {{LeftOf(20.f), blue}, {LeftOf(10.f), red}},
         10.f,
         Color(0.5f, 0.f, 0.5f, 1.f)},
        {"half over half", {{LeftOf(10.f), blue}, {LeftOf(10.f), red}}, 10.f, Color(2.f / 3.f, 0.f, 1.f / 3.f, 0.75f)},
        {"outside every layer: clear in the first layer's colour",
         {{LeftOf(10.f), blue}, {LeftOf(5.f), red}},
         30.f,
         Color(0.f, 0.f, 1.f, 0.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectColor(DistancePainter::Composite(c.layers, c.x, 0.f), c.want);
    }
}

TEST(DistancePainter, PaintsPixelCentresYUpWhenFirstRead) {
    // The lower half of a 4 x 4 picture, y up from the bottom-left corner.
    auto sprite = DistancePainter::Paint("Lower", 4, 4, {{[](float, float y) { return y - 2.f; }, Color::White()}});
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_FALSE(sprite->texture->painted());
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        // Rows run top to bottom: rows 2 and 3 are the lower half.
        EXPECT_FLOAT_EQ(sprite->texture->GetPixel(1, row).a, row >= 2 ? 1.f : 0.f);
        EXPECT_FLOAT_EQ(sprite->texture->GetPixel(1, row).r, 1.f) << "clear pixels keep the picture's colour";
    }
    EXPECT_TRUE(sprite->texture->painted());
}

}  // namespace
