#include <string>
#include "content/SnakeContent.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SnakeJoystick.hpp"
#include "game/ui/GamePanel.hpp"
#include "game/ui/MainPanel.hpp"
#include "tests/game/ui/PanelFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {
class GamePanelTest : public WyrmTest::PanelFixture {
protected:
    GamePanelTest() {
        Build();
        Frames(1);  // the game manager's first frame: InitLevel (no level manager here)
        gp = ui->GetUI<GamePanel>();
    }
    GamePanel* gp = nullptr;
};
}  // namespace

TEST_F(GamePanelTest, EveryStateChangeOpensThePanelAndOnlyPlayingShowsTheLength) {
    ASSERT_TRUE(gp->IsOpened());
    EXPECT_FALSE(gp->GamePlayingGO->activeSelf());
    DataManager::PlayerData->Level = 4;
    ui->OpenUI<MainPanel>();
    gm->ChangeGameProcedure(EnumGameState::LoadedLevel);
    EXPECT_EQ(gp->LevelText->text, "5");
    EXPECT_FLOAT_EQ(gp->LevelProgresImg->fillAmount, 0.f);
    gm->ChangeGameProcedure(EnumGameState::Playing);
    EXPECT_TRUE(gp->GamePlayingGO->activeSelf());
    EXPECT_FALSE(ui->GetUI<MainPanel>()->IsOpened());
    gm->ChangeGameProcedure(EnumGameState::Fail);
    EXPECT_TRUE(gp->IsOpened());
    EXPECT_FALSE(gp->GamePlayingGO->activeSelf());
}

TEST_F(GamePanelTest, WinMarksTheMainPanelForTheBackToMainPlan) {
    gm->ChangeGameProcedure(EnumGameState::LoadedLevel);
    gm->ChangeGameProcedure(EnumGameState::Playing);
    gm->ChangeGameProcedure(EnumGameState::Win);
    EXPECT_TRUE(ui->GetUI<MainPanel>()->IsShowAdPlanInfo);
}

TEST_F(GamePanelTest, OnlyADeflectionAboveATenthStartsPlay) {
    struct Case {
        float h, v;
        bool starts;
    };
    const Case cases[] = {
        {0.1f, 0.1f, false}, {-0.1f, -0.1f, false}, {0.f, 0.f, false}, {0.11f, 0.f, true},
        {0.f, 0.11f, true},  {-0.11f, 0.f, true},   {0.f, -1.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + ", " + std::to_string(c.v));
        GameManager::GameState = EnumGameState::InitLevel;
        gm->ChangeGameProcedure(EnumGameState::LoadedLevel);
        gp->Joystick->SetExternalInput({c.h, c.v});
        Frames(2);
        EXPECT_EQ(GameManager::GameState == EnumGameState::Playing, c.starts);
        EXPECT_FLOAT_EQ(SnakeJoystick::Shared().Horizontal(), c.h) << "the snake steers by the panel's stick";
        gp->Joystick->ClearExternalInput();
        Frames(1);
        EXPECT_FLOAT_EQ(SnakeJoystick::Shared().Horizontal(), 0.f) << "letting go stops the steering";
    }
}

TEST_F(GamePanelTest, ADragOnTheJoystickAreaStartsPlay) {
    gm->ChangeGameProcedure(EnumGameState::LoadedLevel);
    UiSystem::Get(rt()).Layout();
    Vector3 c = dynamic_cast<RectTransform*>(gp->Joystick->transform())->WorldCenter();
    EventSystem::Get(rt()).Drag({c.x, c.y - 200.f}, {c.x + 120.f, c.y - 200.f}, 0.2f, true);
    Seconds(0.3);
    EXPECT_EQ(GameManager::GameState, EnumGameState::Playing);
    EXPECT_GT(SnakeJoystick::Shared().Horizontal(), 0.1f);
    EventSystem::Get(rt()).ReleaseManual();
    Frames(2);
    EXPECT_FLOAT_EQ(SnakeJoystick::Shared().Horizontal(), 0.f);
}

TEST_F(GamePanelTest, LengthReadsTheSnakeFollowedBySpaceAndM) {
    Content::RegisterSnakeContent(rt());
    GameObject* snake = Instantiate(Resources::LoadTemplate(Content::kSnakePath));
    auto* pc = snake->GetComponentInChildren<PlayerController>();
    pc->SegmentCount = 23;
    pc->Init();
    Content::SpawnWired("LevelManager", [&](GameObject& go) { go.AddComponent<LevelManager>()->PlayerController = pc; });
    ASSERT_EQ(pc->GetLength(), 23);
    gm->ChangeGameProcedure(EnumGameState::LoadedLevel);
    gm->ChangeGameProcedure(EnumGameState::Playing);
    Frames(1);
    EXPECT_EQ(gp->NumText->text, "23 m");
}
