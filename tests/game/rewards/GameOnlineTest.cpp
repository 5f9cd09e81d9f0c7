// The online gift: steps of the banked amount, collecting and doubling, the carry-over through
// "onlygold" across runs.
#include "engine/ui/Text.hpp"
#include "game/rewards/GameOnline.hpp"
#include "PopupFixture.hpp"

using namespace Engine;

namespace {

class GameOnlineTest : public WyrmTest::PopupFixture {
protected:
    GameOnlineTest() { Make(); }
    void Make(int32_t star = 0) {
        pm->_StarReward = star;
        pm->_AddReward = 10;
        pm->_AddTime = 60.f;
        pm->MoreAD[PlanManager::MORE_GameOnline] = 9;
        online = Popup<GameOnline>(Wyrmpath::Content::kGameOnlinePath);
        online->Show([this](int32_t coins, Transform*) { paid.push_back(coins); });
        Frames(1);
    }
    std::string Shown() { return online->_rewardText->text; }
    GameOnline* online = nullptr;
    std::vector<int32_t> paid;
};

TEST_F(GameOnlineTest, BanksOneStepPerIntervalAndStoresIt) {
    EXPECT_EQ(Stored("onlygold"), 0);
    Seconds(58.6);
    EXPECT_EQ(Shown(), "0");
    EXPECT_GT(online->_CDImage->fillAmount, 0.95f) << "the ring is almost full";
    Seconds(1.5);
    EXPECT_EQ(Shown(), "10");
    EXPECT_EQ(Stored("onlygold"), 10);
    EXPECT_LT(online->_CDImage->fillAmount, 0.05f);
    online->_BUttonIcon->onClick.Invoke();
    EXPECT_TRUE(online->_RewardDelog->activeSelf());
    EXPECT_EQ(online->_TextDelog->text, "10");
}

TEST_F(GameOnlineTest, NothingBankedOpensNoDialog) {
    online->_BUttonIcon->onClick.Invoke();
    EXPECT_FALSE(online->_RewardDelog->activeSelf());
}

TEST_F(GameOnlineTest, CollectOrDoubleByVideoThenStartAfresh) {
    struct Case {
        bool video;
        int32_t expected;
        int counted;
    };
    for (Case c : {Case{false, 30, 1}, Case{true, 60, 1}}) {
        Seconds(180.5);
        ASSERT_EQ(Shown(), "30");
        online->_BUttonIcon->onClick.Invoke();
        if (c.video) {
            online->_ButtonVideo->onClick.Invoke();
            EXPECT_TRUE(paid.empty() || paid.size() == 1u);
            Reward();
        } else {
            online->_ButtonGet->onClick.Invoke();
            online->_ButtonGet->onClick.Invoke();  // a second tap while paying pays nothing more
            Frames(1);
        }
        ASSERT_FALSE(paid.empty());
        EXPECT_EQ(paid.back(), c.expected) << (c.video ? "video" : "collect");
        EXPECT_EQ(Shown(), "0");
        EXPECT_EQ(Stored("onlygold"), 0);
        EXPECT_FALSE(online->_RewardDelog->activeSelf());
        EXPECT_EQ(Stored("MOREAD9"), c.counted) << "only the plain collect counts";
    }
    EXPECT_EQ(paid.size(), 2u);
}

TEST_F(GameOnlineTest, BankedAmountCarriesOverToTheNextRun) {
    const std::string file = TempStore("online");
    Reset(file);
    Make();
    Seconds(240.5);
    EXPECT_EQ(Stored("onlygold"), 40);
    paid.clear();
    Reset(file);  // a new run on the same store
    Make();
    EXPECT_EQ(Shown(), "40") << "shown at once";
    Seconds(60.5);
    EXPECT_EQ(Shown(), "50");
    EXPECT_EQ(Stored("onlygold"), 50);
    runtime_.reset();
    RemoveStore(file);
}

TEST_F(GameOnlineTest, ALaterShowKeepsTheRunningAccrual) {
    Seconds(120.5);
    ASSERT_EQ(Shown(), "20");
    online->Show([this](int32_t coins, Transform*) { paid.push_back(coins); });
    Frames(1);
    EXPECT_EQ(Shown(), "20") << "the time since the start counts once";
    Seconds(60);
    EXPECT_EQ(Shown(), "30");
}

TEST_F(GameOnlineTest, AStartNotOnAStepShowsItUntilTheNextMultiple) {
    store_->DeleteKey("onlygold");  // a first run: the designer's start amount holds
    Make(5);
    EXPECT_EQ(Shown(), "5");
    Seconds(29.0);
    EXPECT_EQ(Shown(), "5");
    Seconds(1.5);
    EXPECT_EQ(Shown(), "10");
}

}  // namespace

TEST_F(GameOnlineTest, TheGlowTurnsAtOneRateWhateverTheFrameRate) {
    ASSERT_NE(online->_FxObject, nullptr);
    Transform* glow = online->_FxObject->transform();
    for (double frame : {1.0 / 20, 1.0 / 60, 1.0 / 120}) {
        glow->SetLocalRotation(Quat::identity);
        rt().StepSeconds(0.5, frame);
        const float turned = glm::degrees(glm::angle(glow->localRotation()));
        EXPECT_NEAR(turned, 30.f, 1.f) << "at " << 1 / frame << " frames a second";
    }
}
