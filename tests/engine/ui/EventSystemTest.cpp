#include <gtest/gtest.h>
#include "engine/ui/UiFixture.hpp"

using namespace Engine;

namespace {

// Counts the clicks that reach it.
class ClickCounter : public Component, public PointerHandler {
public:
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

class EventSystemTest : public WyrmTest::UiFixture {
protected:
    ClickCounter* Target(const std::string& name, Transform* parent, Vector2 pos = {0, 0}, Vector2 size = {300, 300}) {
        Image* img = Box(name, parent, pos, size);
        return img->gameObject()->AddComponent<ClickCounter>();
    }
};

enum class Cover { None, Inactive, DisabledGraphic, NotRaycastTarget, GroupNotBlocking, Transparent };

struct RoutingCase {
    const char* name;
    Cover cover;
    bool frontGetsIt;
    friend void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }
};

class PointerRoutingTest : public EventSystemTest, public ::testing::WithParamInterface<RoutingCase> {};

// Two overlapping targets: the later sibling is on top and takes the tap, unless it cannot catch
// the pointer, in which case the tap falls through to the one behind.
TEST_P(PointerRoutingTest, TapReachesTheTopMostTarget) {
    const RoutingCase c = GetParam();
    ClickCounter* back = Target("Back", canvas());
    ClickCounter* front = Target("Front", canvas(), {50, 0});
    Image* frontImage = front->GetComponent<Image>();
    switch (c.cover) {
        case Cover::None: break;
        case Cover::Inactive: front->gameObject()->SetActive(false); break;
        case Cover::DisabledGraphic: frontImage->SetEnabled(false); break;
        case Cover::NotRaycastTarget: frontImage->raycastTarget = false; break;
        case Cover::GroupNotBlocking: front->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; break;
        case Cover::Transparent: frontImage->color.a = 0.f; break;
    }
    Tap({0, 0});
    EXPECT_EQ(front->clicks, c.frontGetsIt ? 1 : 0);
    EXPECT_EQ(back->clicks, c.frontGetsIt ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Covers, PointerRoutingTest,
                         ::testing::Values(RoutingCase{"Visible", Cover::None, true},
                                           RoutingCase{"Inactive", Cover::Inactive, false},
                                           RoutingCase{"DisabledGraphic", Cover::DisabledGraphic, false},
                                           RoutingCase{"NotRaycastTarget", Cover::NotRaycastTarget, false},
                                           RoutingCase{"GroupNotBlocking", Cover::GroupNotBlocking, false},
                                           RoutingCase{"Transparent", Cover::Transparent, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventSystemTest, SiblingOrderDecidesAndCanBeChanged) {
    ClickCounter* a = Target("A", canvas());
    ClickCounter* b = Target("B", canvas());
    Tap({0, 0});
    EXPECT_EQ(b->clicks, 1);
    a->transform()->SetAsLastSibling();
    Tap({0, 0});
    EXPECT_EQ(a->clicks, 1);
    EXPECT_EQ(b->clicks, 1);
}

TEST_F(EventSystemTest, ChildOfAnEarlierSiblingIsBelowALaterSibling) {
    Image* panel = Box("Panel", canvas(), {0, 0}, {600, 600});
    ClickCounter* child = Target("Child", panel->transform());
    ClickCounter* cover = Target("Cover", canvas());
    Tap({0, 0});
    EXPECT_EQ(cover->clicks, 1);
    EXPECT_EQ(child->clicks, 0);
}

TEST_F(EventSystemTest, ClickNeedsTheReleaseOverThePressedControl) {
    ClickCounter* a = Target("A", canvas(), {-300, 0}, {200, 200});
    Target("B", canvas(), {300, 0}, {200, 200});
    ManualPointer& p = events().manualPointer();
    p.Press(Screen({-300, 0}));
    Frames(1);
    p.Release(Screen({300, 0}));
    Frames(1);
    EXPECT_EQ(a->clicks, 0);
    p.Press(Screen({-300, 0}));
    Frames(1);
    p.Release(Screen({-290, 5}));
    Frames(1);
    EXPECT_EQ(a->clicks, 1);
}

TEST_F(EventSystemTest, ButtonFiresOnlyWhileInteractable) {
    Button* button = UiBuilder::CreateButton("BtnEvent_Play", canvas(), nullptr, Color::White(), "Play");
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    // A non-interactable button still covers what lies behind it.
    button->interactable = true;
    auto* group = button->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    button->SetEnabled(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    button->SetEnabled(true);
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ListenersMayRemoveThemselvesWhileTheEventRuns) {
    Button* button = UiBuilder::CreateButton("Btn", canvas(), nullptr, Color::White());
    int first = 0, second = 0;
    Subscription own;
    own = button->onClick.Add([&] {
        ++first;
        own.Reset();
    });
    button->onClick.AddListener([&] { ++second; });
    Tap({0, 0});
    Tap({0, 0});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    button->onClick.RemoveAllListeners();
    Tap({0, 0});
    EXPECT_EQ(second, 2);
}

TEST_F(EventSystemTest, PressedButtonDrawsTintedAndSlightlySmaller) {
    Button* button = UiBuilder::CreateButton("Btn", canvas(), nullptr, Color::White());
    auto extentOf = [&] {
        UiDrawData d;
        ui().BuildCanvases(d);
        float mn = 1e9f, mx = -1e9f;
        for (auto& v : d.vertices) {
            mn = std::min(mn, v.position.x);
            mx = std::max(mx, v.position.x);
        }
        return std::make_pair(mx - mn, d.vertices.empty() ? Color() : d.vertices.front().color);
    };
    auto [idleWidth, idleColor] = extentOf();
    events().manualPointer().Press(Screen({0, 0}));
    Frames(1);
    auto [pressedWidth, pressedColor] = extentOf();
    EXPECT_NEAR(pressedWidth, idleWidth * button->pressedScale, 1e-2f);
    EXPECT_LT(pressedColor.r, idleColor.r);
    events().manualPointer().Release();
    Frames(1);
    EXPECT_NEAR(extentOf().first, idleWidth, 1e-3f);
}

struct ToggleCase {
    bool start, set;
    std::vector<bool> events;
    friend void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.start << " to " << c.set; }
};

class ToggleEventTest : public EventSystemTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleEventTest, ValueChangedFiresWhenCodeChangesTheValue) {
    const ToggleCase c = GetParam();
    Toggle* t = UiBuilder::CreateToggle("AudioToggle", canvas());
    t->SetIsOnWithoutNotify(c.start);
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    t->SetIsOn(c.set);
    EXPECT_EQ(seen, c.events);
    EXPECT_EQ(t->isOn(), c.set);
}

INSTANTIATE_TEST_SUITE_P(Values, ToggleEventTest,
                         ::testing::Values(ToggleCase{true, false, {false}}, ToggleCase{false, true, {true}},
                                           ToggleCase{true, true, {}}, ToggleCase{false, false, {}}));

TEST_F(EventSystemTest, TapFlipsToggleAndShowsItsMarkOnlyWhenOn) {
    Toggle* t = UiBuilder::CreateToggle("Toggle", canvas());
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    Tap({0, 0});
    Tap({0, 0});
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    UiDrawData on;
    ui().BuildCanvases(on);
    t->SetIsOn(false);
    UiDrawData off;
    ui().BuildCanvases(off);
    EXPECT_EQ(on.vertices.size(), off.vertices.size() + 4);  // the mark is one quad
}

TEST_F(EventSystemTest, ToggleGroupKeepsOneOn) {
    auto* group = canvas()->gameObject()->AddComponent<ToggleGroup>();
    Toggle* a = UiBuilder::CreateToggle("A", canvas());
    Toggle* b = UiBuilder::CreateToggle("B", canvas());
    b->rectTransform()->SetAnchoredPosition({300, 0});
    a->SetGroup(group);
    b->SetGroup(group);
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    Tap({0, 0});
    EXPECT_TRUE(a->isOn());
    EXPECT_FALSE(b->isOn());
    Tap({0, 0});  // the only one on stays on
    EXPECT_TRUE(a->isOn());
}

TEST_F(EventSystemTest, InputFieldTakesTypingWhileFocusedAndEndsTheEditOnAPressElsewhere) {
    InputField* f = UiBuilder::CreateInputField("LevelInput", canvas(), "Level");
    f->contentType = InputField::ContentType::IntegerNumber;
    std::vector<std::string> changes, ends;
    f->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    f->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
    events().InsertText("5");  // not focused yet
    Tap({0, 0});
    EXPECT_TRUE(f->isFocused());
    events().InsertText("1x2");
    events().Backspace();
    Tap({0, 700});
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(f->text(), "1");
    EXPECT_EQ(changes, (std::vector<std::string>{"12", "1"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"1"}));
    EXPECT_EQ(f->textComponent->text, "1");
}

class JoystickTest : public EventSystemTest {
protected:
    JoystickTest() {
        stick = FloatingJoystick::Create(canvas(), "Joystick", 300.f);
        Frames(1);
    }
    FloatingJoystick* stick;
};

struct DragCase {
    Vector2 from, to;  // canvas units from the canvas centre
    float h, v;
    friend void PrintTo(const DragCase& c, std::ostream* os) { *os << "to " << c.to.x << "," << c.to.y; }
};

class JoystickDragTest : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDragTest, DeflectionFollowsTheDragWithinTheRadius) {
    const DragCase c = GetParam();
    events().Drag(Screen(c.from), Screen(c.to), 0.1f, true);
    Seconds(0.3);
    EXPECT_TRUE(stick->background->gameObject()->activeSelf());
    EXPECT_NEAR(stick->Horizontal(), c.h, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), c.v, 1e-3f);
    // The background sits where the finger went down.
    EXPECT_NEAR(stick->background->WorldCenter().x, Screen(c.from).x, 1e-3f);
    events().ReleaseManual();
    Frames(1);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_FALSE(stick->background->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Drags, JoystickDragTest,
                         ::testing::Values(DragCase{{0, 0}, {75, 0}, 0.5f, 0.f},            // half the 150 radius
                                           DragCase{{-200, -400}, {-200, -250}, 0.f, 1.f},  // at the rim
                                           DragCase{{100, 100}, {500, 100}, 1.f, 0.f},      // clamped
                                           DragCase{{0, 0}, {-300, -300}, -0.7071f, -0.7071f},
                                           DragCase{{0, 0}, {30, -40}, 0.2f, -0.26667f}));

TEST_F(JoystickTest, HandleStaysOnTheRimWhenTheFingerGoesFurther) {
    events().Drag(Screen({0, 0}), Screen({0, 600}), 0.f, true);
    Frames(3);
    EXPECT_NEAR(stick->handle->anchoredPosition().y, 150.f, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), 1.f, 1e-5f);
}

TEST_F(JoystickTest, ReleaseWithoutHoldEndsAtZero) {
    events().Drag(Screen({0, 0}), Screen({100, 0}), 0.05f, false);
    Seconds(0.2);
    EXPECT_EQ(stick->Horizontal(), 0.f);
    EXPECT_FALSE(stick->isHeld());
}

}  // namespace
