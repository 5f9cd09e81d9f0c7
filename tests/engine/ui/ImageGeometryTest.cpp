#include <gtest/gtest.h>
#include "engine/ui/UiFixture.hpp"

using namespace Engine;

namespace {

struct FillCase {
    Image::FillMethod method;
    int origin;
    float amount;
    size_t vertices;
    UiRect extent;  // of every vertex, in local coordinates of a 200 x 100 rect centred on its pivot
    friend void PrintTo(const FillCase& c, std::ostream* os) {
        *os << "method " << int(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
};

UiRect Extent(const UiGeometry& g) {
    if (g.quads.empty()) return {};
    Vector2 mn(1e9f), mx(-1e9f);
    for (auto& q : g.quads)
        for (auto& p : q.p) {
            mn = glm::min(mn, p);
            mx = glm::max(mx, p);
        }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

// Twice the signed area of a fan triangle: positive when counter-clockwise.
float Cross(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

class FillGeometryTest : public WyrmTest::UiFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillGeometryTest, CoversTheFilledPartOnly) {
    const FillCase c = GetParam();
    Image* img = Box("Bar", canvas(), {0, 0}, {200, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    UiGeometry g;
    img->Populate(g);
    EXPECT_EQ(g.quads.size() * 4, c.vertices);
    UiRect e = Extent(g);
    EXPECT_NEAR(e.x, c.extent.x, 1e-2f);
    EXPECT_NEAR(e.y, c.extent.y, 1e-2f);
    EXPECT_NEAR(e.width, c.extent.width, 1e-2f);
    EXPECT_NEAR(e.height, c.extent.height, 1e-2f);
    for (auto& q : g.quads) {
        EXPECT_GE(Cross(q.p[0], q.p[1], q.p[2]), -1e-3f);
        EXPECT_GE(Cross(q.p[0], q.p[2], q.p[3]), -1e-3f);
    }
}

using M = Image::FillMethod;
INSTANTIATE_TEST_SUITE_P(
    Fills, FillGeometryTest,
    ::testing::Values(FillCase{M::Horizontal, Image::Left, 0.f, 0, {}},
                      FillCase{M::Horizontal, Image::Left, 0.25f, 4, {-100, -50, 50, 100}},
                      FillCase{M::Horizontal, Image::Right, 0.25f, 4, {50, -50, 50, 100}},
                      FillCase{M::Horizontal, Image::Left, 1.f, 4, {-100, -50, 200, 100}},
                      FillCase{M::Vertical, Image::Bottom, 0.5f, 4, {-100, -50, 200, 50}},
                      FillCase{M::Radial360, Image::RadialTop, 0.f, 0, {}},
                      // a quarter clockwise from the top: the top-right quadrant, one fan quad
                      FillCase{M::Radial360, Image::RadialTop, 0.25f, 4, {0, 0, 100, 50}},
                      // from the bottom, clockwise: the bottom-left quadrant
                      FillCase{M::Radial360, Image::RadialBottom, 0.25f, 4, {-100, -50, 100, 50}},
                      // past half: five marks on the outline, two fan quads
                      FillCase{M::Radial360, Image::RadialTop, 0.6f, 8, {-36.327f, -50, 136.327f, 100}},
                      FillCase{M::Radial360, Image::RadialTop, 1.f, 4, {-100, -50, 200, 100}}));

class ImageTest : public WyrmTest::UiFixture {};

TEST_F(ImageTest, RadialFillOfAnEighthEndsOnTheEdgeAtFortyFiveDegrees) {
    Image* img = Box("Ring", canvas(), {0, 0}, {100, 100});
    img->type = Image::Type::Filled;
    img->fillOrigin = Image::RadialTop;
    img->fillAmount = 0.125f;
    UiGeometry g;
    img->Populate(g);
    ASSERT_EQ(g.quads.size(), 1u);
    // fan: centre, end at the top-right corner, start at the top middle
    EXPECT_NEAR(g.quads[0].p[1].x, 50.f, 1e-3f);
    EXPECT_NEAR(g.quads[0].p[1].y, 50.f, 1e-3f);
    EXPECT_NEAR(g.quads[0].p[2].x, 0.f, 1e-3f);
}

TEST_F(ImageTest, SlicedKeepsCornersAtBorderSizeAndStretchesTheMiddle) {
    auto tex = std::make_shared<Texture>(64, 64);
    auto sprite = Sprite::Whole(tex, "panel");
    sprite->borderL = sprite->borderR = sprite->borderT = sprite->borderB = 16;
    Image* img = Box("Panel", canvas(), {0, 0}, {400, 200});
    img->sprite = sprite;
    img->type = Image::Type::Sliced;
    UiGeometry g;
    img->Populate(g);
    ASSERT_EQ(g.quads.size(), 9u);
    const UiQuad& corner = g.quads[0];  // bottom-left
    EXPECT_EQ(corner.p[2] - corner.p[0], Vector2(16, 16));
    EXPECT_NEAR(corner.uv[2].x, 0.25f, 1e-6f);
    const UiQuad& middle = g.quads[4];
    EXPECT_EQ(middle.p[2] - middle.p[0], Vector2(400 - 32, 200 - 32));

    img->fillCenter = false;
    g.Clear();
    img->Populate(g);
    EXPECT_EQ(g.quads.size(), 8u);
}

TEST_F(ImageTest, PreserveAspectAndNativeSizeFollowTheSprite) {
    auto sprite = Sprite::Whole(std::make_shared<Texture>(200, 100), "wide");
    Image* img = Box("Icon", canvas(), {0, 0}, {300, 300});
    img->sprite = sprite;
    img->preserveAspect = true;
    UiGeometry g;
    img->Populate(g);
    EXPECT_EQ(Extent(g), (UiRect{-150, -75, 300, 150}));

    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(200, 100));
}

}  // namespace
