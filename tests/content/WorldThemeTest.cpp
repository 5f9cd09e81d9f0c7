// Four worlds of ten levels, told apart at a glance, and a level dressed in its world's look
// with a finish deep enough for its longest snake.
#include <set>
#include "content/LevelContent.hpp"
#include "content/LevelRules.hpp"
#include "content/SnakeContent.hpp"
#include "content/WorldTheme.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/TextMesh3D.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/FinishArea.hpp"
#include "game/items/FinishNumList.hpp"
#include "game/snake/PlayerController.hpp"
#include "support/GameFixture.hpp"

using namespace Wyrmpath;
using namespace Engine;
namespace C = Wyrmpath::Content;

TEST(WorldTheme, TenLevelsAWorldAndTheLastWorldBeyond) {
    struct Case {
        int index, world;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {29, 2}, {30, 3}, {39, 3}, {45, 3}, {-1, 0}};
    for (auto c : cases) EXPECT_EQ(C::WorldOfLevel(c.index), c.world) << c.index;
}

TEST(WorldTheme, WorldsDifferInSkyTrackLandAndProps) {
    const auto& themes = C::WorldThemes();
    ASSERT_EQ(themes.size(), 4u);
    auto key = [](Color c) { return std::tuple(std::lround(c.r * 255), std::lround(c.g * 255), std::lround(c.b * 255)); };
    for (auto pick : {&C::WorldTheme::skyHorizon, &C::WorldTheme::skyTop, &C::WorldTheme::track, &C::WorldTheme::ground,
                      &C::WorldTheme::edge, &C::WorldTheme::propMain}) {
        std::set<std::tuple<long, long, long>> seen;
        for (const auto& t : themes) seen.insert(key(t.*pick));
        EXPECT_EQ(seen.size(), themes.size());
    }
    std::set<C::PropKind> first;
    for (const auto& t : themes) {
        ASSERT_FALSE(t.props.empty()) << t.name;
        EXPECT_TRUE(first.insert(t.props.front()).second) << t.name << " leads with another world's prop";
    }
}

TEST(WorldTheme, PropsStayOffTheTrackAndRepeatForTheSameLevel) {
    for (int index : {0, 13, 27, 39}) {
        const auto props = C::RoadsideProps(index, 150.f);
        ASSERT_GT(props.size(), 30u) << index;
        for (const auto& p : props) {
            EXPECT_GE(std::fabs(p.position.x), 5.f) << index;
            EXPECT_LT(p.position.z, 150.f) << index;
        }
        const auto again = C::RoadsideProps(index, 150.f);
        ASSERT_EQ(again.size(), props.size());
        EXPECT_EQ(again.back().position, props.back().position);
    }
    EXPECT_NE(C::RoadsideProps(3, 150.f).front().position, C::RoadsideProps(4, 150.f).front().position);
}

namespace {
class DressedLevelTest : public WyrmTest::GameFixture {
protected:
    std::shared_ptr<GameDataConfig> game = std::make_shared<GameDataConfig>();
    LevelManager* lm = nullptr;

    static std::shared_ptr<LevelCfgData> Level(std::vector<LevelItemCfg> items) {
        auto l = std::make_shared<LevelCfgData>();
        l->name = "test";
        l->FinishPos = {0, 0, 30};
        l->LevelItemCfgs = std::move(items);
        return l;
    }
    static LevelItemCfg Wall(int add) {
        LevelItemCfg c;
        c.ItemName = "Wall_Single";
        c.Position = {0, 0, 10};
        c.Scale = {1, 1, 1};
        c.WallNumList = {add};
        return c;
    }
    void Play(int level) {
        C::RegisterContent(rt());
        C::SpawnWired("Main Camera", [](GameObject& go) { go.SetTag("MainCamera"), go.AddComponent<Camera>(); });
        C::SpawnWired("DataManager", [&](GameObject& go) {
            auto* dm = go.AddComponent<DataManager>();
            dm->GamePlayerCtrlData = std::make_shared<PlayerCtrlData>();
            dm->GameDataCfg = game;
            dm->SkinCfgData = WyrmTest::TestSkins();
        });
        GameObject* snake = Instantiate(Resources::LoadTemplate(C::kSnakePath));
        C::SpawnWired("LevelManager", [&](GameObject& go) {
            lm = go.AddComponent<LevelManager>();
            lm->PlayerController = snake->GetComponentInChildren<PlayerController>();
            lm->FinishAreaPfb = Resources::LoadTemplate(C::kFinishAreaPath);
        });
        DataManager::Instance()->UpdateLevel(level);
        GameManager::Instance();
        Seconds(3);
        ASSERT_EQ(GameManager::GameState, EnumGameState::LoadedLevel);
    }
    FinishNumList* Pads() const {
        return lm->FinishArea->DownGO->transform()->Find("Shaft/FinishNumList")->gameObject()->GetComponent<FinishNumList>();
    }
};
}  // namespace

TEST_F(DressedLevelTest, ALevelWearsItsWorldsLook) {
    game->LevelCfgDatas.assign(25, Level({}));
    Play(24);  // the fifth level of the third world
    const C::WorldTheme& theme = C::WorldThemeFor(24);
    EXPECT_EQ(C::CurrentWorldTheme().name, theme.name);
    EXPECT_EQ(Camera::main()->backgroundColor, theme.skyHorizon);
    EXPECT_EQ(RenderSettings::current().fogColor, theme.fog);
    EXPECT_EQ(C::SharedThemeMaterials().track->color, theme.track);
    Transform* scenery = lm->LevelController->transform()->Find("Scenery");
    ASSERT_TRUE(scenery);
    EXPECT_GT(scenery->childCount(), 10);
}

TEST_F(DressedLevelTest, TheShaftHoldsTheLongestSnakeTheLevelAllows) {
    // 12 + 20 from the start offer + 300: pads down to at least 335.
    game->LevelCfgDatas = {Level({Wall(300)}), Level({})};
    Play(0);
    ASSERT_EQ(lm->FinishArea->FinishType, FinishType::Down);
    FinishNumList* pads = Pads();
    EXPECT_EQ(pads->Count, C::PadsFor(332));
    Transform* column = pads->transform();
    ASSERT_EQ(column->childCount(), pads->Count);
    // Every pad 1.5 below the one before, labelled five more.
    for (int i = 1; i < column->childCount(); ++i) {
        EXPECT_FLOAT_EQ(column->GetChild(i)->localPosition().y, -1.5f * static_cast<float>(i + 1)) << i;
        EXPECT_EQ(column->GetChild(i)->gameObject()->GetComponentInChildren<TextMesh3D>(true)->text,
                  std::to_string((i + 1) * 5));
    }
    EXPECT_GE(pads->Count * 5, 335);
    Transform* back = lm->FinishArea->DownGO->transform()->Find("Shaft/Back");
    EXPECT_GE(back->localScale().y, pads->Count * C::kPadInterval);
}

TEST_F(DressedLevelTest, AShortLevelKeepsTheAuthoredPads) {
    game->LevelCfgDatas = {Level({Wall(3)}), Level({})};
    Play(0);
    EXPECT_EQ(Pads()->Count, C::kAuthoredPads);
    EXPECT_EQ(Pads()->transform()->childCount(), C::kAuthoredPads);
}
