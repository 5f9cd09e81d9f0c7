// The reward plan of the ad facade: which popup follows a win, the way back to the main panel,
// the skin offer, and the awards paid into the player record.
#include "tests/game/rewards/RewardFixture.hpp"
#include "content/RewardContent.hpp"
#include "game/rewards/Flop.hpp"
#include "game/rewards/UIEnterExtend.hpp"

using namespace Engine;
using Wyrmpath::DataManager;

namespace {

class AdsPlanTest : public WyrmTest::RewardFixture {
protected:
    Flop* flop = nullptr;
    UIEnterExtend* extend = nullptr;
    int continued = 0;

    void BuildPlan() {
        Wyrmpath::Content::RegisterRewardContent(rt());
        Build([this](PlanManager& p) {
            p._FlopGoldArr = {30, 50, 80};
            flop = Instantiate(Resources::LoadTemplate(Wyrmpath::Content::kFlopPath))->GetComponent<Flop>();
            extend =
                Instantiate(Resources::LoadTemplate(Wyrmpath::Content::kUIEnterExtendPath))->GetComponent<UIEnterExtend>();
            p._Flop = flop;
            p._EnterExtend = extend;
        });
    }
    std::string AfterWin(int winsToday) {
        for (RewardPopup* p :
             {static_cast<RewardPopup*>(flop), static_cast<RewardPopup*>(extend), static_cast<RewardPopup*>(roulette)})
            p->HidePopup();
        DataManager::PlayerStatisData->TodayWinNum = winsToday;
        ads->ADPlan_ClickNextLevelBtn([this] { ++continued; });
        std::string shown;
        if (roulette->isShown()) shown += "roulette";
        if (flop->isShown()) shown += "flop";
        if (extend->isShown()) shown += "extend";
        return shown;
    }
};

TEST_F(AdsPlanTest, WinsOfTheDayChooseRouletteFlopAndTheSkinOffer) {
    BuildPlan();
    const char* expected[] = {"roulette", "flop", "extend", "flop", "extend"};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(AfterWin(n), expected[n - 1]) << "win " << n;
    // The two offers were different skins, taken from the cursor in order.
    EXPECT_EQ(DataManager::PlayerData->AdsPlanSkinIndex, 3);  // skin 2 owned, then 1 and 5 offered
    EXPECT_EQ(ads->extendSkinId(), 5);
    EXPECT_EQ(continued, 0);  // nothing goes on before the popup is left
}

TEST_F(AdsPlanTest, AnOddWinWithNoSkinLeftOpensTheFlop) {
    BuildPlan();
    DataManager::PlayerData->SkinList = {2, 1, 5, 3, 4};
    EXPECT_EQ(AfterWin(3), "flop");
    EXPECT_EQ(ads->extendSkinId(), -1);
}

TEST_F(AdsPlanTest, SkinOfferGoesOnOnceWhetherRefusedOrWatched) {
    BuildPlan();
    ASSERT_EQ(AfterWin(3), "extend");
    // A failed video makes both buttons usable again and changes nothing.
    extend->_ButtonVideo->onClick.Invoke();
    Wyrmpath::PeloraAdsManager::Instance()->VideoRewardFail("");
    EXPECT_TRUE(extend->_ButtonVideo->interactable);
    EXPECT_TRUE(extend->_ButtonBack->interactable);
    EXPECT_TRUE(extend->isShown());
    EXPECT_EQ(continued, 0);
    // A completed video unlocks and selects the skin and goes on, once.
    VideoRewarded();
    EXPECT_TRUE(DataManager::IsUnlockSkinById(1));
    EXPECT_EQ(DataManager::PlayerData->SkinId, 1);
    EXPECT_EQ(continued, 1);
    ads->ADPlan_Extend_AdsAction();
    EXPECT_EQ(continued, 1);

    ASSERT_EQ(AfterWin(5), "extend");
    extend->_ButtonBack->onClick.Invoke();
    EXPECT_FALSE(extend->isShown());
    EXPECT_EQ(continued, 2);
    EXPECT_FALSE(DataManager::IsUnlockSkinById(5));
}

TEST_F(AdsPlanTest, BackToTheMainPanelOffersTheSignInUntilItIsTaken) {
    BuildPlan();
    ads->ADPlan_BackMainPanel();
    EXPECT_TRUE(day7->isShown());
    Click(day7->_ButtonGet);
    Click(day7->_ButtonClose);
    EXPECT_FALSE(day7->isShown());
    EXPECT_EQ(Gold(), plan->_RewardTypes[0]._Gold);
    EXPECT_TRUE(ads->ADPlan_Sign_IsSigned());
}

TEST_F(AdsPlanTest, AwardsReachThePlayerRecord) {
    BuildPlan();
    struct Case {
        const char* what;
        std::function<void()> award;
        int gold, skin;
    } cases[] = {
        {"roulette skin", [this] { ads->ADPlan_Roulette_GetAward(13, nullptr); }, 0, 13},
        {"roulette coins", [this] { ads->ADPlan_Roulette_GetAward(500, nullptr); }, 500, 0},
        {"sign-in both", [this] { ads->ADPlan_Sign_GetAward(4, 200, nullptr); }, 200, 4},
        {"sign-in nothing", [this] { ads->ADPlan_Sign_GetAward(0, 0, nullptr); }, 0, 0},
        {"flop", [this] { ads->ADPlan_Flop_GetAward(80, nullptr); }, 80, 0},
        {"box", [this] { ads->ADPlan_Box_GetAward(40, nullptr); }, 40, 0},
        {"share", [this] { ads->ADPlan_GetShareAward(); }, 1000, 0},
    };
    for (auto& c : cases) {
        DataManager::PlayerData->Gold = 0;
        DataManager::PlayerData->SkinList = {2};
        DataManager::PlayerData->SkinId = 2;
        c.award();
        EXPECT_EQ(Gold(), c.gold) << c.what;
        if (c.skin) {
            EXPECT_EQ(DataManager::PlayerData->SkinId, c.skin) << c.what;
        } else {
            EXPECT_EQ(DataManager::PlayerData->SkinList, std::vector<int>{2}) << c.what;
        }
    }
}

}  // namespace
