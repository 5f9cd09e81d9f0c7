#include "game/items/FinishArea.hpp"
#include "game/items/ItemFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;
using WyrmTest::ItemFixture;

namespace {
class SnakeDiveTest : public ItemFixture {
protected:
    SnakeDiveTest() { MakeWorld(10); }
};
}  // namespace

TEST_F(SnakeDiveTest, DepthGrowsByAThirdOfAUnitPerLength) {
    const std::tuple<int, float, float> cases[] = {{10, 1.f, -3.3f}, {50, 1.f, -15.3f}, {10, 0.f, -4.3f}};
    for (auto [length, offset, depth] : cases) {
        pc->Init();
        pc->AddNode(length - pc->GetLength());
        pc->_downOffset = offset;
        EXPECT_NEAR(pc->DownDepth(), depth, 1e-4f) << length;
    }
}

TEST_F(SnakeDiveTest, TheDiveSinksToItsDepthVibratingOnTheWayAndWins) {
    QuietGameManager(EnumGameState::LoadedLevel);
    GameObject* area = Instantiate(Resources::LoadTemplate(Content::kFinishAreaPath));
    lm->FinishArea = area->GetComponent<FinishArea>();
    pc->AddNode(10);  // length 20: depth -7.3
    pc->transform()->SetPosition({0, 0, 12.f});
    GameManager::GameState = EnumGameState::EndShow;
    pc->IsMoveDown = true;
    const int before = Vibrations();
    for (int i = 0; i < 300 && GameManager::GameState != EnumGameState::Win; ++i) Frames(1);
    EXPECT_EQ(GameManager::GameState, EnumGameState::Win);
    const float y = pc->transform()->position().y;
    EXPECT_LE(y, pc->DownDepth());
    EXPECT_GT(y, pc->DownDepth() - 0.5f);
    // Below -3.3 once, then every 1.5: -4.8 and -6.3 are passed too.
    EXPECT_EQ(Vibrations() - before, 3);
    EXPECT_NEAR(pc->endVibNodeY(), -3.3f - 3 * 1.5f, 1e-4f);
}

TEST_F(SnakeDiveTest, ALengthPastTheLastPadDivesToTheLastPadAndWins) {
    QuietGameManager(EnumGameState::LoadedLevel);
    GameObject* area = Instantiate(Resources::LoadTemplate(Content::kFinishAreaPath));
    lm->FinishArea = area->GetComponent<FinishArea>();
    pc->_downOffset = 1.f;
    // The column's 40 pads end at 200: lengths up to it dive by the rule, longer ones stop there.
    const std::tuple<int, float> cases[] = {{150, -45.3f}, {200, -60.3f}, {201, -60.3f}, {715827882, -60.3f}};
    for (auto [length, depth] : cases) {
        pc->Init();
        pc->AddNode(length - pc->GetLength());
        EXPECT_NEAR(pc->DownDepth(), depth, 1e-3f) << length;
    }
    pc->transform()->SetPosition({0, 0, 12.f});
    GameManager::GameState = EnumGameState::EndShow;
    pc->IsMoveDown = true;
    Seconds(30);
    EXPECT_EQ(GameManager::GameState, EnumGameState::Win);
    EXPECT_GT(pc->transform()->position().y, -61.f);
}
