// What the level checker refuses, the walls' best path, and the finish sized to it.
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include "content/AutoPlayer.hpp"
#include "content/LevelContent.hpp"
#include "content/LevelRules.hpp"
#include "content/LevelTemplates.hpp"
#include "content/MainScene.hpp"
#include "content/SnakeContent.hpp"
#include "engine/io/JsonFile.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/NumWallItem.hpp"
#include "game/items/TowerItem.hpp"
#include "game/snake/PlayerController.hpp"
#include "support/GameFixture.hpp"

using namespace Wyrmpath;
using namespace Engine;
using Op = EnumDoorNumType;

namespace {
LevelItemCfg Item(const std::string& name, float z, std::vector<int> nums = {}, std::vector<Op> ops = {}) {
    LevelItemCfg c;
    c.ItemName = name;
    c.Position = {0, 0, z};
    c.Scale = {1, 1, 1};
    c.WallNumList = std::move(nums);
    c.WallCalTypeList = std::move(ops);
    return c;
}

std::shared_ptr<LevelCfgData> Level(std::vector<LevelItemCfg> items) {
    auto l = std::make_shared<LevelCfgData>();
    l->name = "levels/level_007.json";
    l->FinishPos = {0, 0, 100};
    l->LevelItemCfgs = std::move(items);
    return l;
}

class LevelRulesTest : public WyrmTest::GameFixture {};
}  // namespace

TEST(LevelBestPath, TakesTheBestWallOfEachGroupAndPassesLoneLosses) {
    struct Case {
        const char* what;
        std::vector<LevelItemCfg> items;
        long long length;
        std::optional<long long> afterTower;
    } cases[] = {
        {"empty", {}, 12, std::nullopt},
        {"best of two", {Item("Wall_Two", 10, {5, 2}, {Op::Add, Op::Mult})}, 24, std::nullopt},
        {"a group takes a loss when all lose", {Item("Wall_Two", 10, {3, 2}, {Op::Sub, Op::Div})}, 9, std::nullopt},
        {"a lone loss is passed by", {Item("Wall_Single", 10, {5}, {Op::Sub})}, 12, std::nullopt},
        {"a lone gain is taken", {Item("Wall_Slider", 10, {2}, {Op::Mult})}, 24, std::nullopt},
        {"in track order, not list order",
         {Item("Wall_Single", 30, {2}, {Op::Mult}), Item("Wall_Single", 10, {8}, {Op::Add})},
         40,
         std::nullopt},
        {"towers take their number",
         {Item("Wall_Three", 10, {4, 3, 9}, {Op::Add, Op::Mult, Op::Sub}), Item("Tower", 20, {30}),
          Item("Tower_Tall", 30, {2})},
         4,
         4},
        {"hazards change nothing", {Item("Blade", 10), Item("ClampGate", 20)}, 12, std::nullopt},
        // The level builder leaves walls beyond the record with their template's values (+5 -5 +5).
        {"walls left out keep the template's", {Item("Wall_Three", 10, {4}, {Op::Sub})}, 17, std::nullopt},
        {"a number without an operation keeps the template's", {Item("Wall_Two", 10, {3, 2}, {Op::Mult})}, 36, std::nullopt},
        {"walls without numbers are still a choice", {Item("Wall_Two", 10)}, 17, std::nullopt},
    };
    for (const Case& c : cases) {
        const Content::BestPath best = Content::BestPathOf(*Level(c.items), Content::kStartLength);
        EXPECT_EQ(best.length, c.length) << c.what;
        EXPECT_EQ(best.afterTower, c.afterTower) << c.what;
    }
}

TEST_F(LevelRulesTest, RefusesOnlyWhatTheRulesCannotPlayNamingFileFieldAndItem) {
    Content::RegisterContent(rt());
    struct Case {
        std::vector<LevelItemCfg> items;
        const char* error;
    } cases[] = {
        {{Item("Wall_Two", 10, {5, 5}), Item("Tower_Round", 20, {3})},
         "levels/level_007.json: field 'LevelItemCfgs[1].ItemName': no template 'Wyrmpath/Prefab/LevelItem/Tower_Round'"},
        {{Item("Wall_Two", 10, {5, 5, 5})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList': 3 numbers for 2 walls (item 'Wall_Two')"},
        {{Item("Tower", 20, {10, 3})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList': a tower takes one number, 2 given (item 'Tower')"},
        {{Item("Blade", 10, {5})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList': this item takes no numbers (item 'Blade')"},
        {{Item("Hammer", 10, {}, {Op::Mult})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList': this item takes no numbers (item 'Hammer')"},
    };
    for (const Case& c : cases) {
        GameDataConfig game;
        game.LevelCfgDatas = {Level({Item("Wall_Two", 5, {1, 1})}), Level(c.items)};
        try {
            Content::CheckLevels(game, rt().resources());
            ADD_FAILURE() << "accepted: " << c.error;
        } catch (const ConfigError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST_F(LevelRulesTest, DesignFaultsAreLoggedAndTheLevelStillLoads) {
    Content::RegisterContent(rt());
    struct Case {
        std::vector<LevelItemCfg> items;
        const char* fault;
    } cases[] = {
        {{Item("Tower", 20, {0})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList[0]': tower number 0 is outside 1..999 (item 'Tower')"},
        {{Item("Tower_Tall", 20, {})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList': a tower takes one number, 0 given (item 'Tower_Tall')"},
        {{Item("Wall_Two", 10, {5, 1}, {Op::Add, Op::Mult})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList[1]': Mult 1 is outside 2..9 (item 'Wall_Two')"},
        {{Item("Wall_Three", 10, {5, 0, 2}, {Op::Add, Op::Div, Op::Mult})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList[1]': Div 0 is outside 2..9 (item 'Wall_Three')"},
        {{Item("Wall_Single", 10, {1}, {Op::Div})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList[0]': Div 1 is outside 2..9 (item 'Wall_Single')"},
        {{Item("Wall_Single", 10, {0}, {Op::Mult})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList[0]': Mult 0 is outside 2..9 (item 'Wall_Single')"},
        {{Item("Wall_Single", 10, {-3}, {Op::Sub})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList[0]': Sub -3 is outside 1..999 (item 'Wall_Single')"},
        {{Item("Wall_Single", 10, {3}), Item("Tower", 20, {10})},
         "levels/level_007.json: field 'LevelItemCfgs': the best path is left with length 5 after a tower (at least 6)"},
        {{Item("Wall_Single", 10, {9}, {Op::Mult}), Item("Wall_Single", 20, {3}, {Op::Mult})},
         "levels/level_007.json: field 'FinishPos': the best path reaches length 864; the finish holds up to 600"},
        // Beyond every sensible number the best path still holds a snake's 32-bit length.
        {{Item("Wall_Single", 10, {INT32_MAX}, {Op::Mult}), Item("Wall_Single", 20, {INT32_MAX}, {Op::Mult})},
         "levels/level_007.json: field 'LevelItemCfgs[0].WallNumList[0]': Mult 2147483647 is outside 2..9 (item 'Wall_Single')"},
    };
    for (const Case& c : cases) {
        GameDataConfig game;
        game.LevelCfgDatas = {Level({Item("Wall_Two", 5, {1, 1})}), Level(c.items)};
        log_.Clear();
        std::vector<std::string> faults;
        ASSERT_NO_THROW(faults = Content::CheckLevels(game, rt().resources())) << c.fault;
        EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end()) << c.fault;
        EXPECT_TRUE(log_.Contains(std::string("Level check: ") + c.fault + "; the level plays as the rules say"))
            << c.fault;
        EXPECT_LE(Content::LongestLength(*game.LevelCfgDatas[1]), INT32_MAX);
    }
}

TEST_F(LevelRulesTest, TheTemplateTableNamesEveryTemplateWithItsWallsAndTower) {
    Content::RegisterContent(rt());
    const Content::LevelTemplates& table = Content::LevelTemplateTable();
    std::set<std::string> listed;
    for (const Content::ItemTemplate& t : table.items) {
        listed.insert(LevelManager::kItemPath + t.name);
        auto rule = Content::ItemNumbersOf(t.name);
        ASSERT_TRUE(rule) << t.name;
        Prefab pfb = Resources::LoadTemplate(std::string(LevelManager::kItemPath) + t.name);
        ASSERT_TRUE(pfb) << t.name;
        GameObject* item = Instantiate(pfb);
        // The walls in the order the level builder numbers them, with the values a record may leave.
        const auto walls = item->GetComponentsInChildren<NumWallItem>();
        ASSERT_EQ(walls.size(), t.walls.size()) << t.name;
        for (size_t i = 0; i < walls.size(); ++i) {
            EXPECT_EQ(walls[i]->DoorNumType, t.walls[i].op) << t.name << " wall " << i;
            EXPECT_EQ(walls[i]->Num, t.walls[i].num) << t.name << " wall " << i;
        }
        EXPECT_EQ(static_cast<int>(walls.size()), rule->walls) << t.name;
        EXPECT_EQ(item->GetComponentInChildren<TowerItem>() != nullptr, t.tower) << t.name;
        DestroyImmediate(item);
    }
    for (const Content::GroundTemplate& g : table.grounds) listed.insert(LevelManager::kGroundPath + g.name);
    // No template a level could name is missing from the table.
    for (const std::string& path : rt().resources().Paths()) {
        if (path.rfind(LevelManager::kItemPath, 0) == 0 || path.rfind(LevelManager::kGroundPath, 0) == 0) {
            EXPECT_TRUE(listed.count(path)) << path << " is not in config/level_templates.json";
        }
    }
    for (const std::string& path : listed) EXPECT_TRUE(Resources::LoadTemplate(path)) << path;
    EXPECT_FALSE(Content::ItemNumbersOf("Ground_Straight_10"));
}

TEST(LevelTemplateTable, RefusesABrokenTableNamingTheField) {
    const std::string numbers =
        R"("Numbers": {"Add": [1, 9], "Sub": [1, 9], "Mult": [2, 9], "Div": [2, 9], "Tower": [1, 9]})";
    struct Case {
        std::string text, error;
    } cases[] = {
        {"[]", "t.json: the top level must be an object"},
        {R"({"Items": [{"Name": "Wall", "Walls": ["*2"]}], )" + numbers + "}",
         "t.json: field 'Items[0].Walls[0]': expected an operation and a number such as \"+5\", \"-3\", \"x2\" or \"/2\""},
        {R"({"Items": [{"Name": "A"}, {"Name": "A"}], )" + numbers + "}",
         "t.json: field 'Items[1].Name': 'A' is named twice"},
        {R"({"Items": [{"Name": "T", "Tower": true, "Walls": ["+1"]}], )" + numbers + "}",
         "t.json: field 'Items[0].Tower': an item is walls or a tower, not both"},
        {R"({"Grounds": [{"Name": "G", "Length": 0}], )" + numbers + "}",
         "t.json: field 'Grounds[0].Length': a ground piece must be longer than 0"},
        {R"({"Numbers": {"Add": [1, 9], "Sub": [1, 9], "Mult": [9, 2], "Div": [2, 9], "Tower": [1, 9]}})",
         "t.json: field 'Numbers.Mult': expected [lowest, highest]"},
        {R"({"Numbers": {"Add": [1, 9], "Sub": [1, 9], "Mult": [2, 9], "Div": [2, 9]}})",
         "t.json: field 'Numbers.Tower': missing"},
    };
    for (const Case& c : cases) {
        try {
            Content::ParseLevelTemplates(c.text, "t.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ConfigError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    const auto ok = Content::ParseLevelTemplates(R"({"Items": [{"Name": "W", "Walls": ["x3", "/2"]}], )" + numbers + "}",
                                                 "t.json");
    ASSERT_EQ(ok.items.size(), 1u);
    EXPECT_EQ(Content::WallText(ok.items[0].walls[0]) + Content::WallText(ok.items[0].walls[1]), "x3/2");
    EXPECT_EQ(ok.Numbers(Op::Mult).lo, 2);
}

TEST_F(LevelRulesTest, TheShippedLevelsPassTheChecks) {
    Content::RegisterContent(rt());
    const GameConfigs configs = LoadGameConfigs(WYRM_DEFAULT_ASSETS_DIR);
    EXPECT_EQ(configs.game->LevelCfgDatas.size(), 40u);
    // The shipped levels are designed to the checks the game itself only warns about.
    std::vector<std::string> faults;
    EXPECT_NO_THROW(faults = Content::CheckLevels(*configs.game, rt().resources()));
    EXPECT_EQ(faults, std::vector<std::string>{});
    for (const auto& level : configs.game->LevelCfgDatas)
        EXPECT_EQ(Content::LevelDesignFaults(*level), std::vector<std::string>{});
    // Lone walls are in play, and every item kind is used somewhere.
    std::set<std::string> used;
    for (const auto& level : configs.game->LevelCfgDatas)
        for (const auto& it : level->LevelItemCfgs) used.insert(it.ItemName);
    EXPECT_EQ(used.size(), 13u);
}

TEST(FinishPads, ADiveEndsOnALabelledPad) {
    // The dive ends 0.3 lower per unit of length; pads are 1.5 apart, labelled 5, 10, ...
    for (long long length : {0LL, 4LL, 5LL, 6LL, 199LL, 200LL, 201LL, 600LL}) {
        const int pads = Content::PadsFor(length);
        EXPECT_GE(pads * 5, length + 5) << length;
        EXPECT_LE(pads * 5, length + 15) << length;
    }
}

TEST(AutoPlayerStrategy, NamesRoundTripAndBadNamesAreRefused) {
    using S = Content::AutoPlayer::Strategy;
    struct Case {
        const char* text;
        std::optional<std::pair<S, uint32_t>> parsed;
    } cases[] = {
        {"bot", std::pair{S::Bot, 0u}},
        {"straight", std::pair{S::Straight, 0u}},
        {"left", std::pair{S::Left, 0u}},
        {"right", std::pair{S::Right, 0u}},
        {"weave:0", std::pair{S::Weave, 0u}},
        {"weave:123456789", std::pair{S::Weave, 123456789u}},
        {"weave:", std::nullopt},
        {"weave:-1", std::nullopt},
        {"weave:1x", std::nullopt},
        {"weave:12345678901", std::nullopt},
        {"Straight", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Content::AutoPlayer::ParseStrategy(c.text), c.parsed) << c.text;
        if (!c.parsed) continue;
        Content::AutoPlayer player;
        std::tie(player.strategy, player.weaveSeed) = *c.parsed;
        EXPECT_EQ(player.strategyName(), c.text);
    }
}

// The bot and the level checker foresee a wall as the snake takes it: the same length, the snake
// starting at the game's start length, the segment cap's surplus counted.
class WallForesightTest : public WyrmTest::GameFixture {};
TEST_F(WallForesightTest, TheBotForeseesEveryWallAsTheSnakeTakesIt) {
    struct Case {
        Op op;
        int num;
    } cases[] = {{Op::Add, 5}, {Op::Sub, 6}, {Op::Mult, 3}, {Op::Mult, 9}, {Op::Div, 2}, {Op::Div, 3}, {Op::Mult, 1}};
    Content::RegisterSnakeContent(rt());
    MakeDataManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(DoorNumTypeName(c.op)) + " " + std::to_string(c.num));
        GameObject* snake = Instantiate(Resources::LoadTemplate(Content::kSnakePath));
        auto* pc = snake->GetComponentInChildren<PlayerController>();
        pc->Init();
        ASSERT_EQ(pc->GetLength(), Content::kStartLength);
        pc->ChangeLength(c.op, c.num, 1);
        EXPECT_EQ(pc->GetLength(), Content::AutoPlayer::LengthAfter(c.op, c.num, Content::kStartLength));
        DestroyImmediate(snake);
    }
}

// The level generator (tools/levels/make_levels.py) checks its levels by the game's numbers.
TEST(LevelGenerator, UsesTheGamesStartLengthOfferFinishAndTowerFloor) {
    const std::string path = std::string(WYRM_SOURCE_DIR) + "/tools/levels/make_levels.py";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto number = [&](const std::string& name) -> long long {
        std::smatch m;
        if (!std::regex_search(text, m, std::regex("\n" + name + " = (\\d+)"))) return -1;
        return std::stoll(m[1].str());
    };
    EXPECT_EQ(number("START_LENGTH"), Content::kStartLength);
    EXPECT_EQ(number("START_OFFER"), Content::kStartOffer);
    EXPECT_EQ(number("FINISH_MAX_LENGTH"), Content::kFinishMaxLength);
    EXPECT_EQ(number("TOWER_FLOOR"), Content::kTowerFloor);
}
