#include <gtest/gtest.h>
#include <functional>
#include "engine/ui/UiFixture.hpp"

using namespace Engine;

namespace {

struct ScreenCase {
    int width, height;
    float scale;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

class CanvasScalerTest : public WyrmTest::UiFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    CanvasScalerTest() : UiFixture(GetParam().width, GetParam().height) {}
};

// A bottom-centre button and a top-right badge of a 1080 x 1920 layout land where the design
// puts them at any window size: proportionally for portrait windows, matched halfway otherwise.
TEST_P(CanvasScalerTest, PlacesAnchoredRectsInWindowPixels) {
    const ScreenCase c = GetParam();
    ui().Layout();
    EXPECT_NEAR(canvas_->scaleFactor(), c.scale, 1e-4f);

    RectTransform* button = UiBuilder::CreateRect("Button", canvas(), {400, 150});
    button->Place({0.5f, 0.f}, {0.f, 200.f}, {400.f, 150.f});
    button->SetPivot({0.5f, 0.5f});
    RectTransform* badge = UiBuilder::CreateRect("Badge", canvas(), {100, 100});
    badge->Place({1.f, 1.f}, {-20.f, -20.f}, {100.f, 100.f});

    Vector3 b[4];
    button->GetWorldCorners(b);
    EXPECT_NEAR((b[0].x + b[2].x) * 0.5f, c.width * 0.5f, 1e-3f);
    EXPECT_NEAR((b[0].y + b[2].y) * 0.5f, 200.f * c.scale, 1e-3f);
    EXPECT_NEAR(b[2].x - b[0].x, 400.f * c.scale, 1e-3f);
    EXPECT_NEAR(b[2].y - b[0].y, 150.f * c.scale, 1e-3f);

    Vector3 t[4];
    badge->GetWorldCorners(t);
    EXPECT_NEAR(t[2].x, c.width - 20.f * c.scale, 1e-3f);
    EXPECT_NEAR(t[2].y, c.height - 20.f * c.scale, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Windows, CanvasScalerTest,
                         ::testing::Values(ScreenCase{540, 960, 0.5f}, ScreenCase{1080, 1920, 1.f},
                                           ScreenCase{1080, 1080, 0.75f}));  // sqrt(1 * 0.5625)

class RectLayoutTest : public WyrmTest::UiFixture {};

TEST_F(RectLayoutTest, StretchedChildFollowsParentSizeAndKeepsItsInsets) {
    RectTransform* panel = UiBuilder::CreateRect("Panel", canvas(), {600, 400});
    RectTransform* inner = UiBuilder::CreateRect("Inner", panel);
    inner->Stretch(10, 20, 30, 40);
    EXPECT_EQ(inner->rect().size(), Vector2(560, 340));

    panel->SetSizeDelta({800, 500});
    EXPECT_EQ(inner->rect().size(), Vector2(760, 440));
    EXPECT_EQ(inner->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(inner->offsetMax(), Vector2(-30, -40));
    Vector3 c[4];
    inner->GetWorldCorners(c);
    Vector3 p[4];
    panel->GetWorldCorners(p);
    float s = canvas_->scaleFactor();
    EXPECT_NEAR(c[0].x - p[0].x, 10 * s, 1e-3f);
    EXPECT_NEAR(p[2].y - c[2].y, 40 * s, 1e-3f);
}

TEST_F(RectLayoutTest, AnchoredPositionSurvivesParentResizeAndFollowsPlainMoves) {
    RectTransform* panel = UiBuilder::CreateRect("Panel", canvas(), {600, 400});
    RectTransform* corner = UiBuilder::CreateRect("Corner", panel, {50, 50});
    corner->Place({0.f, 1.f}, {15.f, -15.f}, {50.f, 50.f});
    panel->SetSizeDelta({1000, 1000});
    EXPECT_EQ(corner->anchoredPosition(), Vector2(15, -15));
    EXPECT_EQ(corner->localPosition(), Vector3(-500 + 15, 500 - 15, 0));

    // A tween or coin flight moves the local position; the anchored position reads the move.
    corner->SetLocalPosition(corner->localPosition() + Vector3(5, 5, 0));
    EXPECT_EQ(corner->anchoredPosition(), Vector2(20, -10));
    panel->SetSizeDelta({600, 400});
    EXPECT_EQ(corner->localPosition(), Vector3(-300 + 20, 200 - 10, 0));
}

TEST_F(RectLayoutTest, TemplateBuiltAsRootKeepsItsAnchoredPlacementUnderTheCanvas) {
    GameObject* root = GameObject::Create("Popup");
    auto* rt = root->AddComponent<RectTransform>();
    rt->Place({0.5f, 0.f}, {0.f, 300.f}, {500.f, 200.f});
    rt->SetParent(canvas(), false);
    ui().Layout();
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 300));
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].y, 300.f * canvas_->scaleFactor(), 1e-3f);  // the pivot is the bottom edge
}

// The per-frame pass runs only after a change that no setter brings in step: each of these must
// still be seen by the next pass, however many quiet passes came before.
TEST_F(RectLayoutTest, PassAfterQuietFramesPicksUpNewRectsNewParentsAndWindowSizes) {
    RectTransform* left = UiBuilder::CreateRect("Left", canvas(), {400, 400});
    left->Place({0.f, 0.5f}, {200.f, 0.f}, {400.f, 400.f});
    RectTransform* right = UiBuilder::CreateRect("Right", canvas(), {200, 200});
    right->Place({1.f, 0.5f}, {-100.f, 0.f}, {200.f, 200.f});
    RectTransform* fill = UiBuilder::CreateRect("Fill", canvas());
    fill->Stretch(10, 10, 10, 10);
    for (int i = 0; i < 3; ++i) ui().Layout();

    struct Case {
        const char* change;
        std::function<RectTransform*()> apply;  // the rect to look at
        Vector2 anchored;
    };
    const Case cases[] = {
        {"a fresh rect at local zero goes to its anchors",
         [&] {
             GameObject* g = GameObject::Create("Fresh", left);
             auto* rt = g->AddComponent<RectTransform>();
             return rt;
         },
         {0.f, 0.f}},
        {"a rect moved to another parent keeps its local values there",
         [&] {
             RectTransform* moved = UiBuilder::CreateRect("Moved", left, {50, 50});
             moved->Place({0.f, 0.f}, {30.f, 40.f}, {50.f, 50.f});
             ui().Layout();
             moved->SetParent(right, false);
             return moved;
         },
         {30.f, 40.f}},
        {"a new window size refits the canvas and what hangs on its edges",
         [&] {
             ui().SetScreenSize(1080, 1080);  // 1440 x 1440 canvas units
             return right;
         },
         {-100.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        RectTransform* rt = c.apply();
        ui().Layout();
        RectTransform* parent = ComponentCast<RectTransform>(rt->parent());
        ASSERT_NE(parent, nullptr);
        const UiRect pr = parent->rect();
        const Vector2 ref = pr.min() + pr.size() * (rt->anchorMin() + (rt->anchorMax() - rt->anchorMin()) * rt->pivot());
        // The local position first: reading the anchored position brings the rect in step itself.
        EXPECT_EQ(Vector2(rt->localPosition()), ref + c.anchored);
        EXPECT_EQ(rt->anchoredPosition(), c.anchored);
    }
    EXPECT_EQ(fill->rect().size(), Vector2(1440 - 20, 1440 - 20));
}

}  // namespace

// Canvases keep clear of a notch and a gesture bar; a dim that fills the screen darkens them too,
// also after the insets change, while a plain stretched rect stays inside.
TEST_F(RectLayoutTest, AScreenFillCoversTheInsetsTheCanvasKeepsClearOf) {
    RectTransform* panel = UiBuilder::CreateRect("Panel", canvas(), {0, 0});
    panel->Stretch();
    Image* dim = UiBuilder::CreateImage("Dim", panel);
    dim->gameObject()->AddComponent<FillsScreen>();
    Image* plain = UiBuilder::CreateImage("Plain", panel);
    plain->rectTransform()->Stretch();
    auto corners = [](Image* img) {
        Vector3 c[4];
        img->rectTransform()->GetWorldCorners(c);
        return std::pair<Vector3, Vector3>(c[0], c[2]);
    };
    for (auto [top, bottom] : {std::pair{45, 0}, std::pair{60, 24}}) {
        ui().SetSafeArea(top, bottom);
        rt().StepFrames(1);
        ui().Layout();
        auto [lo, hi] = corners(dim);
        EXPECT_NEAR(lo.y, 0.f, 0.01f) << top;
        EXPECT_NEAR(hi.y, 960.f, 0.01f) << top;
        EXPECT_NEAR(lo.x, 0.f, 0.01f);
        EXPECT_NEAR(hi.x, 540.f, 0.01f);
        auto [plo, phi] = corners(plain);
        EXPECT_NEAR(plo.y, float(bottom), 0.01f) << top;
        EXPECT_NEAR(phi.y, 960.f - float(top), 0.01f) << top;
    }
}
