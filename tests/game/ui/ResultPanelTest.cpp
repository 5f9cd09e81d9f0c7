#include <gtest/gtest.h>
#include "content/ShopUiContent.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/items/ItemFixture.hpp"
#include "game/ui/ResultPanel.hpp"
#include "game/ui/UIManager.hpp"
#include "toolkit/ui/CoinAnimation.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {
class ResultPanelTest : public WyrmTest::ItemFixture {
protected:
    void SetUp() override {
        MakeWorld(12);
        // Created first, as its creation loads the player records; quiet, so it loads no level.
        QuietGameManager(EnumGameState::InitLevel);
        Content::RegisterShopUiContent(rt());
        NativeHostBridge::Get(rt()).hostAs<SubstituteHost>()->SetVideoPolicy(VideoPolicy::Silent);
        // Disarms a video answer left over from another test.
        PeloraAdsManager::ShowVideo(nullptr, nullptr);
        GameObject* ui = Content::SpawnWired("Canvas", [](GameObject& go) {
            go.AddComponent<RectTransform>();
            go.AddComponent<Canvas>();
            Instantiate(Resources::LoadTemplate(ResultPanel::ResourcePath), go.transform())->SetName("ResultPanel");
            Content::BuildCoinLayer(go.transform(), nullptr);
            go.AddComponent<UIManager>();
        });
        manager = ui->GetComponent<UIManager>();
        Frames(1);
    }
    ResultPanel* Show(EnumGameState state) {
        QuietGameManager(state);
        return manager->OpenUI<ResultPanel>();
    }
    void Host(const std::string& message) {
        rt().PostMessage("PeloraAdsManager", message, "");
        Frames(1);
    }
    UIManager* manager = nullptr;
};

enum class Press { Plain, Video };
}  // namespace

TEST_F(ResultPanelTest, AWinPaysTheSnakesLengthOnceAndThreeTimesAfterTheVideo) {
    // The second press comes while the first payout runs: it pays nothing more.
    struct Case {
        Press first, second;
        int gold;
    } cases[] = {{Press::Plain, Press::Plain, 12},
                 {Press::Video, Press::Plain, 36},
                 {Press::Plain, Press::Video, 12},
                 {Press::Video, Press::Video, 36}};
    for (auto c : cases) {
        SCOPED_TRACE(int(c.first) * 2 + int(c.second));
        DataManager::PlayerData->Gold = 0;
        DataManager::PlayerData->Level = 0;
        ResultPanel* result = Show(EnumGameState::Win);
        EXPECT_EQ(result->NormalMoneyText->text, "12");
        EXPECT_EQ(result->AdsMoneyText->text, "36");
        for (Press p : {c.first, c.second}) {
            if (p == Press::Plain) {
                result->BtnEvent_NextLevel();
            } else {
                result->BtnEvent_AdsNextLevel();
                Host("VideoRewardCallBack");
            }
        }
        Seconds(1.2);
        EXPECT_EQ(DataManager::PlayerData->Gold, c.gold);
        EXPECT_EQ(DataManager::PlayerData->Level, 1);
        EXPECT_FALSE(result->IsOpened());
    }
}

TEST_F(ResultPanelTest, AnUnfinishedVideoPaysNothingAndKeepsThePanel) {
    ResultPanel* result = Show(EnumGameState::Win);
    result->BtnEvent_AdsNextLevel();
    Host("VideoRewardFail");
    Seconds(1.2);
    EXPECT_EQ(DataManager::PlayerData->Gold, 0);
    EXPECT_EQ(DataManager::PlayerData->Level, 0);
    EXPECT_TRUE(result->IsOpened());
    EXPECT_EQ(result->AdsMoneyText->text, "36");
}

TEST_F(ResultPanelTest, TheCoinsFlyWhileThePayoutRuns) {
    ResultPanel* result = Show(EnumGameState::Win);
    auto* coins = TarnTools::CoinAnimation::Instance();
    ASSERT_NE(coins, nullptr);
    EXPECT_FALSE(coins->AnimGO->activeSelf());
    result->BtnEvent_NextLevel();
    Frames(2);
    EXPECT_TRUE(coins->AnimGO->activeSelf());
    EXPECT_EQ(DataManager::PlayerData->Gold, 0);
    Seconds(0.5);
    EXPECT_EQ(DataManager::PlayerData->Gold, 12);
}

TEST_F(ResultPanelTest, AVideoRevivesTheSnakeInTheSameLevelWithAtLeastFiveSegments) {
    QuietGameManager(EnumGameState::Playing);
    DataManager::PlayerData->Level = 3;
    pc->ChangeLength(EnumDoorNumType::Sub, 20, 0);
    ASSERT_EQ(GameManager::GameState, EnumGameState::Fail);
    ResultPanel* result = manager->OpenUI<ResultPanel>();
    ASSERT_TRUE(result->FailPanelGO->activeSelf());
    ASSERT_FALSE(result->WinPanelGO->activeSelf());

    result->BtnEvent_Resurgence();
    Host("VideoRewardFail");
    EXPECT_EQ(GameManager::GameState, EnumGameState::Fail);
    EXPECT_TRUE(result->IsOpened());

    result->BtnEvent_Resurgence();
    Host("VideoRewardCallBack");
    EXPECT_EQ(GameManager::GameState, EnumGameState::Playing);
    EXPECT_FALSE(result->IsOpened());
    EXPECT_GE(pc->segmentCount(), 5);
    EXPECT_EQ(DataManager::PlayerData->Level, 3);
}

TEST_F(ResultPanelTest, ALossBackToMainKeepsTheLevel) {
    ResultPanel* result = Show(EnumGameState::Fail);
    DataManager::PlayerData->Level = 3;
    EXPECT_FALSE(result->WinPanelGO->activeSelf());
    EXPECT_TRUE(result->FailPanelGO->activeSelf());
    result->BtnEvent_BackMain();
    EXPECT_EQ(DataManager::PlayerData->Level, 3);
    EXPECT_FALSE(result->IsOpened());
    EXPECT_EQ(GameManager::GameState, EnumGameState::InitLevel);
}
