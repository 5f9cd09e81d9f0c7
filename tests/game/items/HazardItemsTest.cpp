#include "game/items/CutItem.hpp"
#include "game/items/ItemFixture.hpp"
#include "game/items/LevelItem.hpp"
#include "game/items/MoveItem.hpp"
#include "game/snake/SnakeBody.hpp"

using namespace Engine;
using namespace Wyrmpath;
using WyrmTest::ItemFixture;

namespace {
class HazardItemsTest : public ItemFixture {
protected:
    HazardItemsTest() {
        MakeWorld(12);
        QuietGameManager(EnumGameState::Playing);
    }
    CutItem* Cutter(const char* item) { return Item(item, {0, 0, 30})->GetComponentInChildren<CutItem>(); }
};
}  // namespace

TEST_F(HazardItemsTest, ABladeOnTheHeadFailsTheLevel) {
    Cutter("Blade")->OnTriggerEnter(HeadCollider());
    EXPECT_EQ(GameManager::GameState, EnumGameState::Fail);
    EXPECT_EQ(Played(), std::vector<std::string>{"Dao"});
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_EQ(pc->segmentCount(), 12);
}

TEST_F(HazardItemsTest, ABladeOnABodyPieceCutsThereAndPlayGoesOn) {
    GameObject* piece = Make("Piece");
    piece->AddComponent<SnakeBody>()->Id = 5;
    auto* col = piece->AddComponent<SphereCollider>();
    Cutter("Blade")->OnTriggerEnter(*col);
    EXPECT_EQ(pc->segmentCount(), 5);
    EXPECT_EQ(GameManager::GameState, EnumGameState::Playing);
    EXPECT_EQ(Played(), std::vector<std::string>{"Dao"});
    piece->GetComponent<SnakeBody>()->Id = 3;  // into the first four: the level is lost
    Cutter("Blade")->OnTriggerEnter(*col);
    EXPECT_EQ(GameManager::GameState, EnumGameState::Fail);
}

TEST_F(HazardItemsTest, SoundFollowsTheKindAndNoneStillFails) {
    struct Case {
        EnumLevelItem kind;
        std::vector<std::string> sound;
    };
    const Case cases[] = {{EnumLevelItem::Dao, {"Dao"}}, {EnumLevelItem::Chui, {"Chui"}}, {EnumLevelItem::Dici, {"Chui"}}, {EnumLevelItem::None, {}}};
    GameObject* other = Make("Stone");
    auto* col = other->AddComponent<BoxCollider>();
    for (const Case& c : cases) {
        CutItem* cut = Cutter("Spikes");
        cut->LevelItem = c.kind;
        const int before = Vibrations();
        cut->OnTriggerEnter(*col);  // neither head nor body: sound and vibration only
        EXPECT_EQ(Played(), c.sound) << static_cast<int>(c.kind);
        EXPECT_EQ(Vibrations(), before + 1);
    }
    EXPECT_EQ(GameManager::GameState, EnumGameState::Playing);
    CutItem* none = Cutter("Spikes");
    none->LevelItem = EnumLevelItem::None;
    none->OnTriggerEnter(HeadCollider());
    EXPECT_EQ(GameManager::GameState, EnumGameState::Fail);
    EXPECT_TRUE(Played().empty());
}

TEST_F(HazardItemsTest, ASliderShuttlesBetweenItsEnds) {
    GameObject* go = Make("Slider");
    auto* mi = go->AddComponent<MoveItem>();
    mi->StartX = -2.f;
    mi->EndX = 2.f;
    go->SetActive(false);
    go->SetActive(true);
    float lo = 1e9f, hi = -1e9f;
    int turns = 0;
    bool forward = mi->movingForward();
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        const float x = go->transform()->localPosition().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        if (mi->movingForward() != forward) {
            forward = mi->movingForward();
            ++turns;
            EXPECT_LT(std::min(std::fabs(x - mi->StartX), std::fabs(x - mi->EndX)), 0.1f);
        }
    }
    EXPECT_GE(turns, 6);
    EXPECT_GT(lo, -2.1f);
    EXPECT_LT(hi, 2.1f);
}

TEST_F(HazardItemsTest, ASliderWithATinyRangeNeverMoves) {
    GameObject* go = Make("Slider");
    go->transform()->SetLocalPosition({0, 0.5f, 7});
    auto* mi = go->AddComponent<MoveItem>();
    mi->StartX = 1.f;
    mi->EndX = 1.005f;
    go->SetActive(false);
    go->SetActive(true);
    Frames(120);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1.f, 0.5f, 7.f));
}

TEST_F(HazardItemsTest, ItemsHideFifteenUnitsBehindOnlyFromPlayingOn) {
    // Behind the tail, so the body's pieces never meet the blades.
    const float head = pc->transform()->position().z;
    GameObject* near = Item("Blade", {0, 0, head - 14.5f});
    GameObject* far = Item("Blade", {0, 0, head - 16.5f});
    GameManager::GameState = EnumGameState::LoadedLevel;
    Frames(2);
    EXPECT_TRUE(near->activeSelf());
    EXPECT_TRUE(far->activeSelf());
    GameManager::GameState = EnumGameState::Playing;
    Frames(1);
    EXPECT_TRUE(near->activeSelf());  // 14.5 behind
    EXPECT_FALSE(far->activeSelf());  // 16.5 behind
}

TEST_F(HazardItemsTest, ASliderKeepsItsRangeAndPaceAtEveryFrameRate) {
    // A blade slider's numbers: 2.4 wide at 3 units a second, so a pass takes 0.8 s.
    const float start = -1.2f, end = 1.2f, speed = 3.f;
    for (int fps : {20, 30, 60, 120}) {
        GameObject* go = Make("Slider" + std::to_string(fps));
        auto* mi = go->AddComponent<MoveItem>();
        mi->StartX = start;
        mi->EndX = end;
        mi->SpeedMove = speed;
        go->SetActive(false);
        go->SetActive(true);
        const float dt = 1.f / static_cast<float>(fps);
        float lo = 1e9f, hi = -1e9f;
        for (int i = 1; i <= fps * 4; ++i) {
            rt().StepFrames(1, dt);
            const float x = go->transform()->localPosition().x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            // From StartX towards EndX and back: a triangle wave of the distance travelled.
            const float travelled = std::fmod(speed * dt * static_cast<float>(i), 2.f * (end - start));
            const float expected = travelled <= end - start ? start + travelled : end - (travelled - (end - start));
            ASSERT_NEAR(x, expected, 1e-3f) << fps << " fps, frame " << i;
        }
        EXPECT_GE(lo, start) << fps << " fps";
        EXPECT_LE(hi, end) << fps << " fps";
        EXPECT_LT(lo, start + speed * dt) << fps << " fps";
        EXPECT_GT(hi, end - speed * dt) << fps << " fps";
        go->SetActive(false);
    }
}
