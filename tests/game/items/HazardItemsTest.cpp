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
    const Case cases[] = {{EnumLevelItem::Dao, {"Dao"}},
                          {EnumLevelItem::Chui, {"Chui"}},
                          {EnumLevelItem::Dici, {"Chui"}},
                          {EnumLevelItem::None, {}}};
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

TEST_F(HazardItemsTest, ASliderTurnsAtItsEndsAndStandsAtTheSamePlaceAtEveryFrameRate) {
    // A blade slider's numbers: 2.4 wide at 3 units a second, a step of 0.05 each 1/60 s.
    const float start = -1.2f, end = 1.2f, speed = 3.f, step = speed / 60.f;
    // Four seconds at `fps`: x at each frame.
    auto run = [&](int fps) {
        GameObject* go = Make("Slider" + std::to_string(fps));
        auto* mi = go->AddComponent<MoveItem>();
        mi->StartX = start;
        mi->EndX = end;
        mi->SpeedMove = speed;
        go->SetActive(false);
        go->SetActive(true);
        std::vector<float> xs;
        for (int i = 0; i < fps * 4; ++i) {
            rt().StepFrames(1, 1.f / static_cast<float>(fps));
            xs.push_back(go->transform()->localPosition().x);
        }
        go->SetActive(false);
        return xs;
    };
    const std::vector<float> ref = run(120);
    // It steps once below StartX and turns, then turns where a step lands within 0.1 of an end.
    std::vector<float> turns;
    for (size_t i = 1; i + 1 < ref.size(); ++i)
        if ((ref[i] - ref[i - 1]) * (ref[i + 1] - ref[i]) < 0.f) turns.push_back(ref[i]);
    ASSERT_GE(turns.size(), 6u);
    EXPECT_NEAR(turns[0], start - step, 1e-4f);
    for (size_t k = 1; k < turns.size(); ++k) {
        const float to = k % 2 ? end : start;
        EXPECT_LT(std::fabs(turns[k] - to), 0.1f) << "turn " << k << " at " << turns[k];
        EXPECT_GE(std::fabs(turns[k] - to) + step, 0.1f - 1e-4f) << "turned a step early";
    }
    for (int fps : {10, 20, 30, 60}) {
        const std::vector<float> xs = run(fps);
        const size_t every = static_cast<size_t>(120 / fps);
        for (size_t i = 0; i < xs.size(); ++i)
            ASSERT_NEAR(xs[i], ref[(i + 1) * every - 1], 1e-4f) << fps << " fps, frame " << i + 1;
    }
}

TEST_F(HazardItemsTest, HazardsStandStillUntilPlayAndThenMoveAlikeAtEveryFrameRate) {
    // Every moving hazard: a slider, a spinning blade, a swinging hammer, rising spikes.
    const char* kinds[] = {"Blade_Slider", "Blade", "Hammer", "Spikes"};
    using Pose = std::vector<std::pair<Vector3, Quaternion>>;
    auto poseOf = [](GameObject* item) {
        Pose p;
        for (Transform* t : item->GetComponentsInChildren<Transform>(true))
            p.emplace_back(t->localPosition(), t->localRotation());
        return p;
    };
    auto near = [](const Pose& a, const Pose& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (glm::length(a[i].first - b[i].first) > 1e-3f ||
                std::fabs(glm::dot(a[i].second, b[i].second)) < 1.f - 1e-6f)
                return false;
        return true;
    };
    std::vector<Pose> atSixty;
    for (int fps : {60, 10, 20, 30, 120}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        const float dt = 1.f / static_cast<float>(fps);
        GameManager::GameState = EnumGameState::LoadedLevel;
        std::vector<GameObject*> items;
        for (const char* kind : kinds) items.push_back(Item(kind, {0, 0, 300}));
        std::vector<Pose> waiting;
        for (GameObject* item : items) waiting.push_back(poseOf(item));
        rt().StepSeconds(2.0, dt);
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_TRUE(near(poseOf(items[i]), waiting[i])) << kinds[i] << " moved before play";

        GameManager::GameState = EnumGameState::Playing;
        GameManager::PlayTime();    // play begins now, between two frames
        rt().StepSeconds(0.5, dt);  // the spikes up, the others part way
        for (size_t i = 0; i < items.size(); ++i) {
            const Pose now = poseOf(items[i]);
            EXPECT_FALSE(near(now, waiting[i])) << kinds[i] << " stood still in play";
            if (fps == 60) {
                atSixty.push_back(now);
            } else {
                EXPECT_TRUE(near(now, atSixty[i])) << kinds[i] << " stands elsewhere than at 60 fps";
            }
            DestroyImmediate(items[i]);
        }
    }
}

TEST_F(HazardItemsTest, OutsidePlayAHazardNeitherCutsNorSoundsNorVibrates) {
    GameObject* piece = Make("Piece");
    piece->AddComponent<SnakeBody>()->Id = 5;
    auto* body = piece->AddComponent<SphereCollider>();
    const EnumGameState states[] = {
        EnumGameState::InitLevel, EnumGameState::LoadedLevel, EnumGameState::MoveToFinishPoint,
        EnumGameState::EndShow,   EnumGameState::Fail,        EnumGameState::Win};
    for (EnumGameState state : states) {
        SCOPED_TRACE(ToString(state));
        GameManager::GameState = state;
        const int vibrations = Vibrations();
        for (const char* kind : {"Blade", "Hammer", "Spikes"}) {
            CutItem* cut = Cutter(kind);
            cut->OnTriggerEnter(*body);
            cut->OnTriggerEnter(HeadCollider());
        }
        Frames(1);
        EXPECT_EQ(pc->segmentCount(), 12);
        EXPECT_EQ(GameManager::GameState, state);
        EXPECT_TRUE(Played().empty());
        EXPECT_EQ(Vibrations(), vibrations);
    }
}

TEST_F(HazardItemsTest, AHazardTouchingSeveralPiecesInOneFramePlaysOneSound) {
    std::vector<Collider*> pieces;
    for (int id : {11, 9, 7}) {
        GameObject* piece = Make("Piece" + std::to_string(id));
        piece->AddComponent<SnakeBody>()->Id = id;
        pieces.push_back(piece->AddComponent<SphereCollider>());
    }
    CutItem* blade = Cutter("Blade");
    for (Collider* c : pieces) blade->OnTriggerEnter(*c);
    EXPECT_EQ(pc->segmentCount(), 7);
    EXPECT_EQ(Played(), std::vector<std::string>{"Dao"});
    EXPECT_EQ(Vibrations(), 1);
    Frames(1);
    blade->OnTriggerEnter(*pieces[2]);  // the next frame's hit is a hit of its own
    EXPECT_EQ(Played(), std::vector<std::string>{"Dao"});
    EXPECT_EQ(Vibrations(), 2);
}
