#include "engine/ui/Ui.hpp"
#include "support/EngineFixture.hpp"
#include "toolkit/FPSDisplay.hpp"

using namespace TarnTools;
using namespace Engine;

namespace {
class FPSDisplayTest : public WyrmTest::EngineFixture {
protected:
    UiSystem& ui() { return UiSystem::Get(rt()); }
    // This frame's OnGUI labels as the overlay draws them.
    UiDrawData Labels(int w, int h) {
        UiDrawData d;
        ui().OverlaySources()[1].draw(d, w, h);
        return d;
    }
};

bool SameGeometry(const UiDrawData& x, const UiDrawData& y) {
    if (x.vertices.size() != y.vertices.size()) return false;
    for (size_t i = 0; i < x.vertices.size(); ++i)
        if (x.vertices[i].position != y.vertices[i].position || x.vertices[i].uv != y.vertices[i].uv ||
            x.vertices[i].color != y.vertices[i].color)
            return false;
    return true;
}
}  // namespace

TEST_F(FPSDisplayTest, DrawsTheSmoothedFrameTimeInRedAlongTheTopOfTheScreen) {
    // The strip and the type are 2 % of the screen height, rounded down.
    struct Case {
        int w, h, size;
    } cases[] = {{540, 960, 19}, {1080, 1920, 38}, {720, 1290, 25}};
    auto* fps = Make("GameManager")->AddComponent<FPSDisplay>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        ui().SetScreenSize(c.w, c.h);
        Frames(200);
        EXPECT_NEAR(fps->deltaTime(), kFrame, 1e-4f);
        ASSERT_EQ(ui().guiLabelCount(), 1u);
        const UiDrawData drawn = Labels(c.w, c.h);
        ASSERT_FALSE(drawn.vertices.empty());

        // The same text drawn by hand in the expected place and style gives the same glyphs.
        fps->IsShow = false;
        Frames(1);
        EXPECT_EQ(ui().guiLabelCount(), 0u);
        GUI::Label({0.f, 0.f, float(c.w), float(c.size)}, "16.7 ms (60 fps)",
                   {c.size, Color::Red(), TextAnchor::UpperLeft});
        EXPECT_TRUE(SameGeometry(drawn, Labels(c.w, c.h)));
        fps->IsShow = true;
    }
}

TEST_F(FPSDisplayTest, HiddenItDrawsNothingAndKeepsItsLastValue) {
    auto* fps = Make("GameManager")->AddComponent<FPSDisplay>();
    Frames(200);
    fps->IsShow = false;
    const float kept = fps->deltaTime();
    rt().StepFrames(30, 0.1f);
    EXPECT_EQ(fps->deltaTime(), kept);
    EXPECT_EQ(ui().guiLabelCount(), 0u);
}
