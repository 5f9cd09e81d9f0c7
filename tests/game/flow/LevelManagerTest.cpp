#include "engine/io/JsonFile.hpp"
#include "content/LevelContent.hpp"
#include "content/LevelRules.hpp"
#include "content/MainScene.hpp"
#include "content/SnakeContent.hpp"
#include "game/flow/LevelDresser.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/FinishArea.hpp"
#include "game/snake/PlayerController.hpp"
#include "support/GameFixture.hpp"

using namespace Wyrmpath;
using namespace Engine;

TEST(LevelChoice, LevelsPastTheListCycleFromTheSecond) {
    struct Case {
        int level, count, index;
    } cases[] = {
        {0, 10, 0}, {9, 10, 9}, {10, 10, 2}, {11, 10, 3}, {17, 10, 9}, {18, 10, 1}, {19, 10, 2}, {27, 10, 1},
        {0, 2, 0},  {1, 2, 1},  {2, 2, 1},   {3, 2, 1},   {100, 2, 1}, {0, 1, 0},   {0, 0, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(LevelManager::ChooseLevelIndex(c.level, c.count), c.index) << c.level << " of " << c.count;
    for (int level = 10; level < 200; ++level) EXPECT_NE(LevelManager::ChooseLevelIndex(level, 10), 0) << level;
}

namespace {
class LevelManagerTest : public WyrmTest::GameFixture {
protected:
    LevelManager* lm = nullptr;
    PlayerController* pc = nullptr;
    std::shared_ptr<GameDataConfig> game = std::make_shared<GameDataConfig>();

    static std::shared_ptr<LevelCfgData> Level(std::vector<std::string> grounds, float finishZ) {
        auto l = std::make_shared<LevelCfgData>();
        l->name = "test";
        l->FinishPos = {0, 0, finishZ};
        float z = 0;
        for (auto& g : grounds) {
            LevelItemCfg c;
            c.ItemName = g;
            c.Position = {0, 0, z};
            c.Rotate = Quaternion(1, 0, 0, 0);
            c.Scale = {1, 1, 1};
            l->LevelGroundCfgs.push_back(c);
            z += 10;
        }
        return l;
    }

    void Build() {
        Content::RegisterContent(rt());
        Content::SpawnWired("DataManager", [&](GameObject& go) {
            auto* dm = go.AddComponent<DataManager>();
            dm->GamePlayerCtrlData = std::make_shared<PlayerCtrlData>();
            dm->GameDataCfg = game;
            dm->SkinCfgData = WyrmTest::TestSkins();
        });
        GameObject* snake = Instantiate(Resources::LoadTemplate(Content::kSnakePath));
        pc = snake->GetComponentInChildren<PlayerController>();
        Content::SpawnWired("LevelManager", [&](GameObject& go) {
            lm = go.AddComponent<LevelManager>();
            lm->PlayerController = pc;
            lm->FinishAreaPfb = Resources::LoadTemplate(Content::kFinishAreaPath);
        });
        // The game manager starts the first load before its first frame.
        GameManager::Instance();
    }
    Transform* Root() const { return lm->transform()->Find("Level_" + std::to_string(lm->chosenIndex() + 1)); }
};
}  // namespace

TEST_F(LevelManagerTest, LoadBuildsOnePiecePerFramePlacesTheFinishAndReports) {
    game->LevelCfgDatas = {Level({"Ground_Straight_10", "Ground_Straight_20", "Ground_Straight_10"}, 40),
                           Level({"Ground_Straight_10"}, 10)};
    Build();
    EXPECT_EQ(lm->GetCurLevelProgress(), 0.f);  // no finish area yet
    Frames(1);
    ASSERT_EQ(GameManager::GameState, EnumGameState::InitLevel);
    EXPECT_TRUE(log_.Contains("加载场景"));
    ASSERT_NE(lm->FinishArea, nullptr);
    EXPECT_EQ(lm->FinishArea->gameObject()->name(), "FinishArea");
    int seen = 0, frames = 0;
    while (GameManager::GameState == EnumGameState::InitLevel && frames < 200) {
        Frames(1);
        ++frames;
        if (Transform* root = Root())
            if (Transform* g = root->Find("Grounds")) {
                EXPECT_LE(g->childCount(), seen + 1) << "more than one piece in a frame";
                seen = g->childCount();
            }
    }
    EXPECT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
    Transform* root = Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject()->name(), "Level_1");
    Transform* grounds = root->Find("Grounds");
    ASSERT_EQ(grounds->childCount(), 3);
    EXPECT_EQ(grounds->GetChild(1)->gameObject()->name(), "Ground_Straight_20");
    EXPECT_EQ(grounds->GetChild(1)->position(), Vector3(0, 0, 10));
    ASSERT_NE(root->Find("Items"), nullptr);
    EXPECT_EQ(lm->FinishArea->transform()->parent(), root);
    EXPECT_EQ(lm->FinishArea->transform()->position(), Vector3(0, 0, 40));
    EXPECT_EQ(lm->FinishArea->FinishType, FinishType::Down);
    // The snake waited on the start line while the level built and the camera settled.
    EXPECT_LT(pc->transform()->position().z, 0.f);
    EXPECT_EQ(pc->segmentCount(), Content::kSegmentCount);
    EXPECT_NEAR(lm->GetCurLevelProgress(), pc->transform()->position().z / 40.f, 1e-6f);
}

TEST_F(LevelManagerTest, ReloadBuildsAfreshWithTheSameFinishArea) {
    game->LevelCfgDatas = {Level({"Ground_Straight_10", "Ground_Straight_10"}, 20), Level({"Ground_Straight_30"}, 30)};
    Build();
    Seconds(3);
    ASSERT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
    FinishArea* first = lm->FinishArea.get();
    Ref<GameObject> oldRoot = Root()->gameObject();
    Ref<GameObject> oldPiece = Root()->Find("Grounds")->GetChild(0)->gameObject();

    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        DataManager::PlayerData->Level = level;
        GameManager::Instance()->ChangeGameProcedure(EnumGameState::InitLevel);
        Seconds(3);
        ASSERT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
        EXPECT_FALSE(oldRoot);
        EXPECT_FALSE(oldPiece);
        EXPECT_EQ(lm->FinishArea.get(), first);
        EXPECT_EQ(scene().FindObjectsOfType<FinishArea>(true).size(), 1u);
        EXPECT_EQ(scene().FindObjectsOfType<LevelController>(true).size(), 1u);
        Transform* root = Root();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Find("Grounds")->childCount(), level == 0 ? 2 : 1);
        EXPECT_EQ(first->FinishType, level % 2 == 0 ? FinishType::Down : FinishType::Tower);
        EXPECT_EQ(first->transform()->position().z, level == 0 ? 20.f : 30.f);
        oldRoot = root->gameObject();
        oldPiece = root->Find("Grounds")->GetChild(0)->gameObject();
    }
    EXPECT_EQ(log_.Count("销毁场景控制器"), 2);
    EXPECT_EQ(log_.Count("加载场景"), 3);
}

namespace {
// Notes each call: the record it was given and whether any piece was already laid.
struct DressCall {
    std::string level;
    bool piecesLaid;
};
class RecordingDresser : public LevelDresser {
public:
    static inline std::vector<DressCall> calls;
    void Dress(const LevelCfgData& level) override {
        calls.push_back({level.name, transform()->Find("Grounds") != nullptr});
    }
};
}  // namespace

TEST_F(LevelManagerTest, TheRootTemplatesDressersDressEachBuildBeforeItsPieces) {
    auto first = Level({"Ground_Straight_10"}, 10), second = Level({"Ground_Straight_20"}, 20);
    first->name = "first", second->name = "second";
    game->LevelCfgDatas = {first, second};
    Build();
    RecordingDresser::calls.clear();
    rt().resources().RegisterTemplate(LevelManager::kLevelRootPath,
                                      [](GameObject& root) { root.AddComponent<RecordingDresser>(); });
    Seconds(3);
    DataManager::PlayerData->Level = 1;
    GameManager::Instance()->ChangeGameProcedure(EnumGameState::InitLevel);
    Seconds(3);
    ASSERT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
    ASSERT_EQ(RecordingDresser::calls.size(), 2u);
    EXPECT_EQ(RecordingDresser::calls[0].level, "first");
    EXPECT_EQ(RecordingDresser::calls[1].level, "second");
    for (const DressCall& c : RecordingDresser::calls) EXPECT_FALSE(c.piecesLaid) << c.level;
    EXPECT_EQ(Root()->gameObject()->name(), "Level_2");
    EXPECT_NE(Root()->gameObject()->GetComponent<LevelController>(), nullptr);
}

TEST_F(LevelManagerTest, AnEmptyRecordBuildsOnlyTheFinishArea) {
    game->LevelCfgDatas = {Level({}, 15), Level({}, 15)};
    Build();
    Seconds(2);
    ASSERT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
    EXPECT_EQ(Root()->Find("Grounds")->childCount(), 0);
    EXPECT_EQ(lm->FinishArea->transform()->position().z, 15.f);
}

TEST_F(LevelManagerTest, EveryConfiguredPieceMustNameATemplate) {
    Content::RegisterContent(rt());
    GameDataConfig cfg;
    cfg.LevelCfgDatas = {Level({"Ground_Straight_10"}, 10), Level({"Ground_Straight_10", "Ground_Bridge"}, 20)};
    std::const_pointer_cast<LevelCfgData>(cfg.LevelCfgDatas[1])->name = "levels/level_002.json";
    try {
        Content::CheckLevels(cfg, rt().resources());
        FAIL() << "a missing template was accepted";
    } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(),
                     "levels/level_002.json: field 'LevelGroundCfgs[1].ItemName': no template "
                     "'Wyrmpath/Prefab/LevelGround/Ground_Bridge'");
    }
}

TEST_F(LevelManagerTest, AddPlayerNodeGrowsTheSnake) {
    game->LevelCfgDatas = {Level({"Ground_Straight_10"}, 10), Level({}, 10)};
    Build();
    Seconds(2);
    lm->AddPlayerNode(3);
    EXPECT_EQ(pc->GetLength(), Content::kSegmentCount + 3);
}

namespace {
class LevelLoadPaceTest : public LevelManagerTest, public ::testing::WithParamInterface<int> {};
}  // namespace

TEST_P(LevelLoadPaceTest, ALoadTakesTheSameGameTimeAtAnyFrameRateAndNothingArrivesBeforePlay) {
    // 120 pieces: two seconds of building, in which the snake drives in from z -10 to the origin,
    // where the finish area waits until this first load places it.
    game->LevelCfgDatas = {Level(std::vector<std::string>(120, "Ground_Straight_10"), 1200),
                           Level({"Ground_Straight_10"}, 10)};
    Build();
    const float dt = 1.f / static_cast<float>(GetParam());
    rt().Step(dt);
    ASSERT_EQ(GameManager::GameState, EnumGameState::InitLevel);
    const double start = Time::time();
    while (GameManager::GameState == EnumGameState::InitLevel && Time::time() < start + 10) rt().Step(dt);
    ASSERT_EQ(GameManager::GameState, EnumGameState::LoadedLevel) << "the first state after the load";
    // A 1/60 s step for the build's start, each piece, the finish and the load's last wait, then
    // the second the camera settles: the same at every frame rate, to within one frame.
    const double expected = (1 + 120 + 1 + 1) / 60.0 + 1.0;
    EXPECT_NEAR(Time::time() - start, expected, dt + 1e-4);
    EXPECT_EQ(Root()->Find("Grounds")->childCount(), 120);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, LevelLoadPaceTest, ::testing::Values(10, 20, 30, 60, 120),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "fps"; });
