#include <gtest/gtest.h>
#include "engine/platform/Input.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;

namespace {

class InputTest : public WyrmTest::EngineFixture {
protected:
    InputTest() { rt().AddSystem(std::make_unique<InputSystem>(nullptr, 540, 960)); }
    struct Seen {
        bool down, held, up;
        Vector2 pos;
    };
    Seen Frame() {
        Frames(1);
        return {Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp(), Input::pointerPosition()};
    }
};

TEST_F(InputTest, InjectedDragReadsDownHeldUpOverFrames) {
    Input::InjectPointer(PointerPhase::Down, {100, 200});
    Seen a = Frame();
    EXPECT_TRUE(a.down && a.held && !a.up);
    EXPECT_EQ(a.pos, Vector2(100, 200));
    EXPECT_EQ(Input::pointerDelta(), Vector2(0, 0));

    Input::InjectPointer(PointerPhase::Move, {130, 180});
    Seen b = Frame();
    EXPECT_TRUE(!b.down && b.held && !b.up);
    EXPECT_EQ(Input::pointerDelta(), Vector2(30, -20));

    Seen c = Frame();
    EXPECT_TRUE(!c.down && c.held && !c.up);
    EXPECT_EQ(Input::pointerDelta(), Vector2(0, 0));

    Input::InjectPointer(PointerPhase::Up, {140, 180});
    Seen d = Frame();
    EXPECT_TRUE(!d.down && !d.held && d.up);
    Seen e = Frame();
    EXPECT_TRUE(!e.down && !e.held && !e.up);
}

TEST_F(InputTest, TapWithinOneFrameIsBothDownAndUp) {
    Input::InjectPointer(PointerPhase::Down, {5, 5});
    Input::InjectPointer(PointerPhase::Up, {5, 5});
    Seen s = Frame();
    EXPECT_TRUE(s.down && !s.held && s.up);
}

TEST_F(InputTest, SecondFingerDoesNotTakeOverThePrimaryPointer) {
    Input::InjectPointer(PointerPhase::Down, {10, 10}, 1);
    Input::InjectPointer(PointerPhase::Down, {300, 300}, 2);
    Input::InjectPointer(PointerPhase::Move, {310, 310}, 2);
    Seen s = Frame();
    EXPECT_EQ(s.pos, Vector2(10, 10));
    EXPECT_EQ(Input::pointerCount(), 2);
    Input::InjectPointer(PointerPhase::Up, {300, 300}, 2);
    EXPECT_TRUE(Frame().held);
    Input::InjectPointer(PointerPhase::Up, {12, 12}, 1);
    EXPECT_TRUE(Frame().up);
    EXPECT_EQ(Input::pointerCount(), 0);
}

TEST_F(InputTest, KeysByEnumOrKeycodeAndTextOfTheFrame) {
    Input::InjectKey(KeyCode::LeftArrow, true);
    Input::InjectKey(KeyCode::A, true);
    Input::InjectText("héllo ");
    Input::InjectText("世界");
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKey(int32_t('a')));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_EQ(Input::inputString(), "héllo 世界");
    Input::InjectKey(KeyCode::LeftArrow, true);  // a repeat is no new press
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_EQ(Input::inputString(), "");
    Input::InjectKey(KeyCode::LeftArrow, false);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
}

TEST_F(InputTest, QuitAndResizeEventsReachTheRuntimeAndScreen) {
    Input::Inject(ResizeEvent{720, 1280});
    Frames(1);
    EXPECT_TRUE(Screen::resizedThisFrame());
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    Frames(1);
    EXPECT_FALSE(Screen::resizedThisFrame());
    EXPECT_FALSE(rt().quitRequested());
    Input::Inject(QuitEvent{});
    Frames(1);
    EXPECT_TRUE(rt().quitRequested());
}

TEST(InputWithoutSystem, ReadsNeutralAndDropsInjectionsWithAWarning) {
    Log::SetEchoToStderr(false);
    LogCapture log;
    Runtime rt;
    Input::InjectPointer(PointerPhase::Down, {1, 1});
    rt.StepFrames(1);
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_TRUE(log.Contains("no InputSystem"));
    EXPECT_EQ(Screen::width(), 540);
}

}  // namespace
