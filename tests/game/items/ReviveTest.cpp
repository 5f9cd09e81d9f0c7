// A revive after a failure, with the items of the level around the snake and the revive layers
// as the game ships them.
#include "game/flow/ConfigRecords.hpp"
#include "game/items/ItemFixture.hpp"
#include "game/items/TowerItem.hpp"

using namespace Engine;
using namespace Wyrmpath;
using WyrmTest::ItemFixture;

namespace {
class ReviveTest : public ItemFixture {
protected:
    ReviveTest() {
        MakeWorld(12);
        ctrl->ResurgenceMask = LoadGameConfigs(std::string(WYRM_SOURCE_DIR "/assets")).playerCtrl->ResurgenceMask;
        QuietGameManager(EnumGameState::Playing);
    }
    float HeadZ() const { return pc->transform()->position().z; }
};
}  // namespace

TEST_F(ReviveTest, ClearsTheHazardsNearbyWholeAndLeavesWallsAndTowers) {
    const float z = HeadZ();
    struct Case {
        const char* item;
        float ahead;
        bool cleared;
    };
    // Nearer than the hazards, so they would take the query's three places first if they counted.
    const Case cases[] = {{"Wall_Two", 2.f, false}, {"Tower", 3.f, false}, {"Wall_Three", 4.f, false},
                          {"Blade", 6.f, true},     {"Hammer", 7.f, true}, {"Spikes", 8.f, true}};
    std::vector<GameObject*> items;
    for (const Case& c : cases) items.push_back(Item(c.item, {0, 0, z + c.ahead}));
    Frames(2);
    GameManager::GameState = EnumGameState::Fail;
    GameManager::Instance()->Resurgence();
    EXPECT_EQ(GameManager::GameState, EnumGameState::Playing);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->activeSelf(), !cases[i].cleared) << cases[i].item;
        // Hidden or kept as a whole: no part switched off on its own.
        for (Transform* t : items[i]->GetComponentsInChildren<Transform>(true))
            if (t->gameObject() != items[i] && !t->gameObject()->activeSelf() && cases[i].cleared)
                ADD_FAILURE() << cases[i].item << ": part " << t->gameObject()->name() << " hidden on its own";
    }
}

TEST_F(ReviveTest, AfterATowerFailureTheTowerGoesAndTheSnakeRunsOnOnTheDeck) {
    // Length 12 against 20: the climb runs out of length part way up the tower's face.
    TowerItem* tower = Item("Tower", {0, 0, HeadZ() + 2.f})->GetComponent<TowerItem>();
    tower->Num = 20;
    tower->OnTriggerEnter(HeadCollider());
    for (int i = 0; i < 120 && GameManager::GameState != EnumGameState::Fail; ++i) Frames(1);
    ASSERT_EQ(GameManager::GameState, EnumGameState::Fail);
    ASSERT_GT(pc->transform()->position().y, 0.5f);  // stopped on the climb
    GameManager::Instance()->Resurgence();
    EXPECT_FALSE(tower->gameObject()->activeSelf());
    EXPECT_EQ(pc->TowerItem(), nullptr);
    const float from = HeadZ();
    Seconds(3);
    EXPECT_EQ(GameManager::GameState, EnumGameState::Playing);
    EXPECT_NEAR(pc->transform()->position().y, 0.f, 1e-3f);
    EXPECT_GT(HeadZ(), from + 10.f);
}

TEST_F(ReviveTest, WithMoreThanThreeHazardsInReachTheNearestGoFirst) {
    const float z = HeadZ();
    // Made first and farther off, so the query meets them before the one at the head.
    std::vector<GameObject*> far;
    for (float ahead : {9.f, 7.f, 5.f, 8.f}) far.push_back(Item("Blade", {0, 0, z + ahead}));
    GameObject* killer = Item("Hammer", {0, 0, z});
    GameObject* second = Item("Spikes", {0, 0, z + 2.f});
    Frames(2);
    GameManager::GameState = EnumGameState::Fail;
    GameManager::Instance()->Resurgence();
    EXPECT_FALSE(killer->activeSelf()) << "the hazard that killed stays";
    EXPECT_FALSE(second->activeSelf());
    const bool blades[] = {far[0]->activeSelf(), far[1]->activeSelf(), far[2]->activeSelf(), far[3]->activeSelf()};
    EXPECT_TRUE(blades[0] && blades[1] && blades[3]) << "only the nearest three are hidden";
    EXPECT_FALSE(blades[2]) << "the blade 5 ahead is the third nearest";
}
