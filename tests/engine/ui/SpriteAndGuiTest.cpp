#include <gtest/gtest.h>
#include "engine/ui/UiFixture.hpp"

using namespace Engine;

namespace {

float Alpha(const Sprite& s, int x, int y) { return s.texture->GetPixel(x, y).a; }

TEST(SpriteFactoryTest, RoundedRectIsOpaqueInsideClearAtTheCornersAndSlicedAtItsRadius) {
    Runtime rt;  // sprites are cached by the runtime
    auto s = SpriteFactory::RoundedRect(64, 48, 16.f);
    EXPECT_EQ(s->texture->width(), 64);
    EXPECT_EQ(s->texture->height(), 48);
    EXPECT_FLOAT_EQ(Alpha(*s, 32, 24), 1.f);
    EXPECT_FLOAT_EQ(Alpha(*s, 0, 0), 0.f);
    EXPECT_FLOAT_EQ(Alpha(*s, 32, 0), 1.f);  // straight edge reaches the border
    EXPECT_GE(s->borderL, 16.f);
    EXPECT_EQ(s->borderL, s->borderT);
    EXPECT_EQ(SpriteFactory::RoundedRect(64, 48, 16.f), s);  // cached
}

TEST(SpriteFactoryTest, EdgesAreAntiAliased) {
    auto c = SpriteFactory::Circle(64);
    int partial = 0;
    for (int x = 0; x < 64; ++x) {
        float a = Alpha(*c, x, 32);
        if (a > 0.05f && a < 0.95f) ++partial;
    }
    EXPECT_GE(partial, 2);
    EXPECT_LE(partial, 4);
}

TEST(SpriteFactoryTest, IconsHaveInkWhereTheirShapeIs) {
    using K = SpriteFactory::IconKind;
    struct Probe {
        K kind;
        float x, y;  // in 0..1, y down as texture rows
        bool ink;
    };
    for (const Probe& p :
         {Probe{K::Star, 0.5f, 0.5f, true}, Probe{K::Star, 0.05f, 0.95f, false},
          Probe{K::Gear, 0.5f, 0.5f, false},  // the hole
          Probe{K::Gear, 0.5f, 0.22f, true}, Probe{K::Close, 0.5f, 0.5f, true}, Probe{K::Close, 0.5f, 0.15f, false},
          Probe{K::Play, 0.45f, 0.5f, true}, Probe{K::Play, 0.9f, 0.1f, false}, Probe{K::Coin, 0.5f, 0.5f, true},
          Probe{K::Lock, 0.25f, 0.75f, true}, Probe{K::Lock, 0.5f, 0.72f, false}, Probe{K::Check, 0.9f, 0.9f, false},
          Probe{K::Arrow, 0.5f, 0.5f, true},
          // A wheel, not a ring: ink in a sector and at the hub, none in the next sector.
          Probe{K::Wheel, 0.5f, 0.3f, true}, Probe{K::Wheel, 0.5f, 0.54f, true}, Probe{K::Wheel, 0.36f, 0.33f, false},
          Probe{K::Wheel, 0.5f, 0.03f, true}, Probe{K::Calendar, 0.28f, 0.2f, true},
          Probe{K::Calendar, 0.75f, 0.8f, false}, Probe{K::Calendar, 0.5f, 0.5f, false},
          Probe{K::Snake, 0.67f, 0.22f, true}, Probe{K::Snake, 0.5f, 0.5f, true}, Probe{K::Snake, 0.05f, 0.05f, false}}) {
        auto s = SpriteFactory::Icon(p.kind, 96);
        float a = Alpha(*s, int(p.x * 95), int(p.y * 95));
        EXPECT_EQ(a > 0.5f, p.ink) << SpriteFactory::IconName(p.kind) << " at " << p.x << "," << p.y;
    }
}

// Draws one label from its OnGUI hook.
class FrameTimeLabel : public Component {
public:
    void OnGUI() override { GUI::Label({0, 0, 540, 19}, "16.7 ms", {19, Color::Red(), TextAnchor::UpperLeft}); }
};

class GuiTest : public WyrmTest::UiFixture {};

TEST_F(GuiTest, OnGuiLabelsDrawAboveCanvasesFromTheTopLeftCorner) {
    Make("Stats")->AddComponent<FrameTimeLabel>();
    Frames(1);
    EXPECT_EQ(ui().guiLabelCount(), 1u);
    auto sources = ui().OverlaySources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_LT(sources[0].order, sources[1].order);
    UiDrawData d;
    sources[1].draw(d, 540, 960);
    ASSERT_FALSE(d.vertices.empty());
    for (auto& v : d.vertices) {
        EXPECT_GE(v.position.y, 960.f - 19.f - 6.f);  // the top strip (descenders may dip a little)
        EXPECT_LE(v.position.y, 960.f);
        EXPECT_EQ(v.color, Color::Red());
    }
    EXPECT_TRUE(d.batches.front().alphaTexture);
}

TEST_F(GuiTest, CanvasOverlayFollowsTheWindowSizeItIsGiven) {
    Image* img = Box("Bar", canvas(), {0, 0}, {1080, 100});
    img->rectTransform()->Stretch(0, 0, 0, 1820);
    UiDrawData d;
    ui().OverlaySources()[0].draw(d, 1080, 1920);
    ASSERT_EQ(d.vertices.size(), 4u);
    EXPECT_NEAR(d.vertices[2].position.x, 1080.f, 1e-3f);
    EXPECT_NEAR(d.vertices[0].position.y, 0.f, 1e-3f);
    EXPECT_NEAR(d.vertices[2].position.y, 100.f, 1e-3f);
}

}  // namespace
