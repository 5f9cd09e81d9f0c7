#include <string>
#include <vector>
#include "content/SnakeContent.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/ui/MainPanel.hpp"
#include "game/ui/TopPanel.hpp"
#include "tests/game/ui/PanelFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {
class MainPanelTest : public WyrmTest::PanelFixture {};
}  // namespace

TEST_F(MainPanelTest, LadderShowsTheGroupOfFiveAndTheOfferByLevel) {
    Build();
    MainPanel* mp = ui->GetUI<MainPanel>();
    ASSERT_NE(mp, nullptr);
    ASSERT_EQ(mp->LevelNodeImages.size(), 5u);
    struct Case {
        int level;
        std::vector<std::string> numbers;
        int passed;  // nodes shown as passed, from the left
        float fill;
        const char* offer;
    };
    const Case cases[] = {
        {0, {"1", "2", "3", "4", "5"}, 0, 0.f, "10"},
        {7, {"6", "7", "8", "9", "10"}, 2, 0.4f, "10"},
        {8, {"6", "7", "8", "9", "10"}, 3, 0.6f, "20"},
        {2, {"1", "2", "3", "4", "5"}, 2, 0.4f, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        DataManager::PlayerData->Level = c.level;
        ui->OpenUI<MainPanel>();
        for (size_t i = 0; i < 5; ++i) {
            Image* node = mp->LevelNodeImages[i].get();
            EXPECT_EQ(node->GetComponentInChildren<Text>(true)->text, c.numbers[i]);
            EXPECT_EQ(node->sprite, static_cast<int>(i) < c.passed ? mp->PassLevelSprite : mp->NoPassLevelSprite) << i;
        }
        EXPECT_NEAR(mp->LevelProgressImg->fillAmount, c.fill, 1e-6);
        EXPECT_EQ(mp->AddNodeText->text, c.offer);
    }
    EXPECT_NE(mp->PassLevelSprite, mp->NoPassLevelSprite);
}

TEST_F(MainPanelTest, ShowingOpensTheTopBarAndClearsTheBackToMainFlagOnce) {
    Build();
    MainPanel* mp = ui->GetUI<MainPanel>();
    EXPECT_FALSE(ui->GetUI<TopPanel>()->IsOpened());
    mp->IsShowAdPlanInfo = true;
    ui->OpenUI<MainPanel>();
    EXPECT_TRUE(ui->GetUI<TopPanel>()->IsOpened());
    EXPECT_FALSE(mp->IsShowAdPlanInfo);
}

TEST_F(MainPanelTest, TopBarPollsTheCoinsEveryFrameAndItsButtonOpensTheSettings) {
    Build();
    ui->OpenUI<MainPanel>();
    Frames(1);
    TopPanel* top = ui->GetUI<TopPanel>();
    EXPECT_EQ(top->MoneyText->text, "0");
    DataManager::Instance()->UpdateGold(345);
    Frames(1);
    EXPECT_EQ(top->MoneyText->text, "345");
    Tap("Canvas/TopPanel/SettingBtnGO");
    EXPECT_NE(Find("Canvas/SettingPanel"), nullptr);
    top->ShowSettingBtn(false);
    EXPECT_EQ(Find("Canvas/TopPanel/SettingBtnGO"), nullptr);
}

TEST_F(MainPanelTest, TheOfferedSegmentsGoToTheSnakeOnlyAfterTheVideo) {
    Build();
    Content::RegisterSnakeContent(rt());
    GameObject* snake = Instantiate(Resources::LoadTemplate(Content::kSnakePath));
    auto* pc = snake->GetComponentInChildren<PlayerController>();
    pc->SegmentCount = 12;
    pc->Init();
    Content::SpawnWired("LevelManager", [&](GameObject& go) { go.AddComponent<LevelManager>()->PlayerController = pc; });
    DataManager::PlayerData->Level = 8;
    MainPanel* mp = ui->OpenUI<MainPanel>();
    ASSERT_EQ(mp->AddNodeText->text, "20");

    Tap("Canvas/MainPanel/BtnEvent_AdsAddNode");
    EXPECT_EQ(pc->GetLength(), 12) << "nothing before the video is watched";
    ASSERT_TRUE(PeloraAdsManager::VideoCallBackArmed());
    EXPECT_FALSE(PeloraAdsManager::VideoFailArmed());
    PeloraAdsManager::Instance()->VideoRewardFail("");
    EXPECT_EQ(pc->GetLength(), 12);

    Tap("Canvas/MainPanel/BtnEvent_AdsAddNode");
    PeloraAdsManager::Instance()->VideoRewardCallBack("");
    EXPECT_EQ(pc->GetLength(), 32);
}
