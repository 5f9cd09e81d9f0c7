#include "game/items/FinishArea.hpp"
#include "game/items/FinishNumList.hpp"
#include "game/items/ItemFixture.hpp"
#include "game/items/TowerItem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/TextMesh3D.hpp"

using namespace Engine;
using namespace Wyrmpath;
using WyrmTest::ItemFixture;

namespace {
class TowerFinishTest : public ItemFixture {
protected:
    TowerFinishTest() {
        MakeWorld(6);
        QuietGameManager(EnumGameState::Playing);
    }
    TowerItem* Tower(int num, float z = 10.f) {
        auto* t = Item("Tower", {0, 0, z})->GetComponent<TowerItem>();
        t->Num = num;
        return t;
    }
};
}  // namespace

TEST_F(TowerFinishTest, ATowerTooDearFailsAtTheFloorAndStaysWhole) {
    TowerItem* tower = Tower(20);
    ASSERT_EQ(pc->GetLength(), 6);
    tower->OnTriggerEnter(HeadCollider());
    Seconds(2.0);
    EXPECT_EQ(GameManager::GameState, EnumGameState::Fail);
    EXPECT_EQ(pc->segmentCount(), 4);
    EXPECT_FALSE(tower->isBroken());
    EXPECT_EQ(tower->Num, 20);  // the first update already failed: the number was not written
    EXPECT_FALSE(pc->towerTween().IsActive());
    EXPECT_EQ(pc->TowerItem(), tower);  // left set until a revive
}

TEST_F(TowerFinishTest, AClimbPaysTheNumberAndBreaksTheTower) {
    pc->AddNode(24);  // length 30
    TowerItem* tower = Tower(20);
    tower->OnTriggerEnter(HeadCollider());
    Frames(2);  // the climb moves in the physics steps: the first one has come by now
    EXPECT_NEAR(tower->Num, 15, 1);
    EXPECT_NEAR(pc->GetLength(), 25, 1);
    TowerItem* second = Tower(5, 12.f);
    second->OnTriggerEnter(HeadCollider());  // ignored during the climb
    EXPECT_EQ(pc->TowerItem(), tower);
    Seconds(1.6);
    EXPECT_TRUE(tower->isBroken());
    EXPECT_LE(tower->Num, 1);
    EXPECT_EQ(pc->GetLength(), 30 - (20 - tower->Num));
    EXPECT_EQ(pc->TowerItem(), nullptr);
    EXPECT_EQ(pc->NumWallRandomId(), 0);
    EXPECT_EQ(second->Num, 5);
    EXPECT_FALSE(second->isBroken());
    EXPECT_EQ(GameManager::GameState, EnumGameState::Playing);
}

TEST_F(TowerFinishTest, ABrokenTowerThrowsItsPiecesUpOnTheItemsLayer) {
    TowerItem* tower = Tower(3);
    const int shown = tower->shownModel();
    ASSERT_GE(shown, 0);
    tower->Broken();
    EXPECT_FALSE(tower->ChildModels[static_cast<size_t>(shown)]->activeSelf());
    Transform* root = tower->fragmentRootGO->transform();
    ASSERT_GT(root->childCount(), 1);
    for (int i = 0; i < root->childCount(); ++i) {
        GameObject* piece = root->GetChild(i)->gameObject();
        EXPECT_EQ(piece->layer(), static_cast<int>(EnumGameLayer::Items));
        auto* body = piece->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_GT(body->velocity().y, 0.f);
    }
}

TEST_F(TowerFinishTest, FinishTypeFollowsThePlayerLevel) {
    GameObject* area = Instantiate(Resources::LoadTemplate(Content::kFinishAreaPath));
    auto* fa = area->GetComponent<FinishArea>();
    const std::pair<int, FinishType> cases[] = {{0, FinishType::Down},
                                                {1, FinishType::Tower},
                                                {2, FinishType::Down},
                                                {21, FinishType::Tower}};
    for (auto [level, type] : cases) {
        DataManager::PlayerData->Level = level;
        fa->UpdateFinish();
        EXPECT_EQ(fa->FinishType, type) << level;
        EXPECT_EQ(fa->DownGO->activeSelf(), type == FinishType::Down);
        EXPECT_EQ(fa->TowerGO->activeSelf(), type == FinishType::Tower);
    }
}

TEST_F(TowerFinishTest, TheFinishTowerIsWholeAgainAfterABreak) {
    GameObject* area = Instantiate(Resources::LoadTemplate(Content::kFinishAreaPath));
    auto* fa = area->GetComponent<FinishArea>();
    fa->UpdateType(FinishType::Tower);
    fa->TowerItem->Broken();
    Frames(1);
    EXPECT_GT(fa->TowerItem->fragmentRootGO->transform()->childCount(), 0);
    fa->UpdateType(FinishType::Tower);  // two tower finishes in a row
    Frames(1);
    EXPECT_FALSE(fa->TowerItem->isBroken());
    EXPECT_EQ(fa->TowerItem->fragmentRootGO->transform()->childCount(), 0);
    const int shown = fa->TowerItem->shownModel();
    ASSERT_GE(shown, 0);
    EXPECT_TRUE(fa->TowerItem->ChildModels[static_cast<size_t>(shown)]->activeSelf());
}

TEST_F(TowerFinishTest, ThePadColumnIsCompletedOnePadPerFrame) {
    for (int authored : {1, 2}) {
        SCOPED_TRACE(authored);
        GameObject* column = Make("FinishNumList");
        for (int i = 0; i < authored; ++i) {
            GameObject* p = Instantiate(Resources::LoadTemplate(Content::kFinishPadPath), column->transform());
            p->transform()->SetLocalPosition({0, -1.5f * (i + 1), 0});
        }
        auto* list = column->AddComponent<FinishNumList>();
        list->PfbGO = Resources::LoadTemplate(Content::kFinishPadPath);
        Frames(60);
        Transform* first = column->transform()->GetChild(authored);
        EXPECT_EQ(first->gameObject()->name(), "NumNode3");
        EXPECT_EQ(first->gameObject()->GetComponentInChildren<TextMesh3D>()->text, "15");
        EXPECT_NEAR(first->localPosition().y, -1.5f * authored - 1.5f, 1e-4f);
        ASSERT_EQ(column->transform()->childCount(), 40 - (2 - authored));
        Transform* last = column->transform()->GetChild(column->transform()->childCount() - 1);
        EXPECT_EQ(last->gameObject()->name(), "NumNode40");
        EXPECT_EQ(last->gameObject()->GetComponentInChildren<TextMesh3D>()->text, "200");
    }
}

TEST_F(TowerFinishTest, AClimbCountsTheTowerDownToZeroAtEveryFrameRate) {
    pc->AddNode(34);  // length 40
    float z = 10.f;
    for (int fps : {20, 30, 60, 120}) {
        const int before = pc->GetLength();
        TowerItem* tower = Tower(7, z);
        tower->OnTriggerEnter(HeadCollider());
        rt().StepSeconds(1.6, 1.f / static_cast<float>(fps));
        ASSERT_TRUE(tower->isBroken()) << fps << " fps";
        EXPECT_EQ(tower->Num, 0) << fps << " fps";
        EXPECT_EQ(pc->GetLength(), before - 7) << fps << " fps";
        z += 20.f;
    }
}

TEST_F(TowerFinishTest, TheClimbRunsAlongTheTowersFacesWithTheBodyOutside) {
    pc->AddNode(34);  // length 40
    float z = 10.f;
    for (const char* name : {"Tower", "Tower_Tall", "FinishTower"})
        for (float fps : {20.f, 60.f})
            for (float x : {-1.7f, 0.f}) {
                const bool finish = std::string(name) == "FinishTower";
                TowerItem* tower = nullptr;
                if (finish) {
                    GameObject* area = Instantiate(Resources::LoadTemplate(Content::kFinishAreaPath));
                    area->transform()->SetPosition({0, 0, z});
                    auto* fa = area->GetComponent<FinishArea>();
                    fa->UpdateType(FinishType::Tower);
                    tower = fa->TowerItem.get();
                } else {
                    tower = Item(name, {0, 0, z})->GetComponent<TowerItem>();
                    tower->Num = 3;
                }
                Frames(1);
                Bounds box;
                for (auto& m : tower->ChildModels)
                    if (m && m->activeSelf()) box = m->GetComponent<MeshRenderer>()->worldBounds();
                const float front = box.min().z, back = box.max().z, top = box.max().y;
                pc->transform()->SetPosition({x, 0, front - 1.15f});
                if (finish)
                    pc->TirggerFinishTower(tower);
                else
                    tower->OnTriggerEnter(HeadCollider());
                const std::string at = std::string(name) + " at " + std::to_string(int(fps)) + " fps from x " +
                                       std::to_string(x);
                while (!tower->isBroken()) {
                    rt().StepFrames(1, 1.f / fps);
                    const Vector3 h = pc->transform()->position(), up = pc->transform()->up();
                    ASSERT_GE(h.y, -0.02f) << at << ": the head dips under the deck";
                    if (h.z > front + 0.4f && h.z < back - 0.4f) {
                        // On the top (or the finish tower's crown): lying on it, the tube above.
                        EXPECT_GE(h.y, top - 0.1f) << at << " at z " << h.z;
                        EXPECT_LE(h.y, top + (finish ? 0.8f : 0.15f)) << at << " at z " << h.z;
                        EXPECT_GT(up.y, 0.5f) << at << " at z " << h.z;
                    } else if (h.y > 0.3f && h.y < top - 0.3f) {
                        // On a face: just outside it, the tube on the outer side.
                        const float out = h.z <= front ? front - h.z : h.z - back;
                        EXPECT_GE(out, 0.f) << at << " at y " << h.y;
                        EXPECT_LE(out, 0.35f) << at << " at y " << h.y;
                        EXPECT_GT(h.z <= front ? -up.z : up.z, 0.8f) << at << " at y " << h.y;
                    }
                }
                z += 30.f;
                GameManager::GameState = EnumGameState::Playing;
            }
}

TEST_F(TowerFinishTest, TheBreakKeyWorksOnlyInADebugRun) {
    rt().AddSystem(std::make_unique<InputSystem>(nullptr, 540, 960));
    for (bool debug : {false, true}) {
        GameManager::Instance()->IsDebug = debug;
        TowerItem* tower = Tower(5, debug ? 30.f : 20.f);
        Frames(1);
        Input::InjectKey(KeyCode::A, true);
        Frames(1);
        Input::InjectKey(KeyCode::A, false);
        Frames(1);
        int shown = 0;
        for (auto& look : tower->ChildModels) shown += look && look->activeSelf();
        EXPECT_EQ(shown, debug ? 0 : 1) << "debug " << debug;
    }
}

TEST_F(TowerFinishTest, TowerPiecesLandOnTheDeckThatTheSnakeRunsThrough) {
    GameObject* ground = Instantiate(Resources::LoadTemplate(std::string(LevelManager::kGroundPath) +
                                                             "Ground_Straight_10"));
    ground->transform()->SetPosition({0, 0, 20});
    TowerItem* tower = Tower(3, 25.f);
    Frames(1);
    tower->Broken();
    Seconds(3);
    // The deck's top is at y 0, from z 20 to 30.
    const float halfWidth = Content::kTrackHalfWidth;
    int onDeck = 0;
    Transform* root = tower->fragmentRootGO->transform();
    for (int i = 0; i < root->childCount(); ++i) {
        const Bounds b = root->GetChild(i)->gameObject()->GetComponent<Collider>()->bounds();
        // Over the deck's middle, clear of its edges that pieces may tip over.
        if (std::fabs(b.center.x) > halfWidth - 1.f || b.center.z < 21.f || b.center.z > 29.f) continue;
        ++onDeck;
        EXPECT_GT(b.min().y, -0.1f) << "piece " << i;
    }
    EXPECT_GT(onDeck, 0);

    // The head, driven down into the deck, is not held up by it.
    GameManager::GameState = EnumGameState::LoadedLevel;
    auto* body = pc->GetComponent<Rigidbody>();
    body->SetIsKinematic(false);
    pc->transform()->SetPosition({0, 0.f, 22.f});
    Frames(3);
    body->MovePosition({0, -1.f, 22.f});
    Frames(3);
    EXPECT_NEAR(pc->transform()->position().y, -1.f, 1e-3f);
}
