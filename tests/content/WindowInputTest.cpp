#include "content/WindowInput.hpp"
#include "engine/platform/Input.hpp"
#include "game/snake/SnakeJoystick.hpp"
#include "game/ui/GamePanel.hpp"
#include "tests/game/ui/PanelFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {
// The window's events take the same road as here: input events queued on the input system.
class WindowInputTest : public WyrmTest::PanelFixture {
protected:
    WindowInputTest() {
        rt().AddSystem(std::make_unique<InputSystem>(nullptr, 540, 960));
        auto* wi = rt().AddSystem(std::make_unique<Content::WindowInput>(rt()));
        Build();
        UiSystem::Get(rt()).events().SetPointerSource(wi);
        Frames(1);
        gm->ChangeGameProcedure(EnumGameState::LoadedLevel);
    }
};
}  // namespace

TEST_F(WindowInputTest, AMouseDragSteersTheSnakeAndStartsPlay) {
    Input::InjectPointer(PointerPhase::Down, {270.f, 300.f});
    Frames(1);
    for (float x : {290.f, 310.f, 330.f}) {
        Input::InjectPointer(PointerPhase::Move, {x, 300.f});
        Frames(1);
    }
    EXPECT_EQ(GameManager::GameState, EnumGameState::Playing);
    EXPECT_GT(SnakeJoystick::Shared().Horizontal(), 0.1f);
    Input::InjectPointer(PointerPhase::Up, {330.f, 300.f});
    Frames(2);
    EXPECT_FLOAT_EQ(SnakeJoystick::Shared().Horizontal(), 0.f);
}

TEST_F(WindowInputTest, ArrowKeysSteerUntilReleased) {
    Input::InjectKey(KeyCode::LeftArrow, true);
    Frames(2);
    EXPECT_EQ(GameManager::GameState, EnumGameState::Playing);
    EXPECT_FLOAT_EQ(SnakeJoystick::Shared().Horizontal(), -1.f);
    Input::InjectKey(KeyCode::LeftArrow, false);
    Frames(2);
    EXPECT_FLOAT_EQ(SnakeJoystick::Shared().Horizontal(), 0.f);
}
