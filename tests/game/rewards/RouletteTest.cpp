// The roulette: daily sectors, the free first spin, video spins, forced sectors, landing.
#include <set>
#include "RewardFixture.hpp"
#include "game/rewards/DayStamp.hpp"

using namespace Engine;
using WyrmTest::RewardFixture;

namespace {

class RouletteTest : public RewardFixture {
protected:
    std::vector<int> prizes;
    int closes = 0;
    void Open() {
        roulette->Show([this](int32_t v, Transform*) { prizes.push_back(v); }, [this] { ++closes; });
    }
    // One spin: the free one when offered, else the video one; then until the wheel stops.
    int Spin() {
        if (Shown(roulette->_ButtonLuck)) {
            Click(roulette->_ButtonLuck);
        } else {
            Click(roulette->_ButtonVideo);
            VideoRewarded();
        }
        EXPECT_TRUE(roulette->isSpinning());
        Seconds(5.5);
        EXPECT_FALSE(roulette->isSpinning());
        return roulette->rewardIndex();
    }
    bool Won(int i) { return roulette->_PanBg->GetChild(i)->gameObject()->activeSelf(); }
};

TEST_F(RouletteTest, FirstOpeningOffersOnlyTheFreeSpinThenVideoAndClose) {
    Build();
    Open();
    EXPECT_TRUE(Shown(roulette->_ButtonLuck));
    EXPECT_FALSE(Shown(roulette->_ButtonClose));
    EXPECT_FALSE(Shown(roulette->_ButtonVideo));
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(Won(i));
    const int s = Spin();
    EXPECT_EQ(store_->GetInt(Roulette::LuckKey(s)), 1);
    EXPECT_TRUE(Won(s));
    EXPECT_FALSE(Shown(roulette->_ButtonLuck));
    EXPECT_TRUE(Shown(roulette->_ButtonClose));
    EXPECT_TRUE(Shown(roulette->_ButtonVideo));
    EXPECT_TRUE(roulette->GetRouleOnce());
}

TEST_F(RouletteTest, EightSpinsWinEverySectorOnceAndLeaveOnlyTomorrow) {
    Build([](PlanManager& p) { p.MoreAD[PlanManager::MORE_Roulette] = 3; });
    Open();
    std::set<int> won;
    for (int n = 0; n < 8; ++n) won.insert(Spin());
    EXPECT_EQ(won.size(), 8u);
    EXPECT_EQ(prizes.size(), 8u);
    EXPECT_EQ(roulette->wonToday(), 8);
    EXPECT_TRUE(Shown(roulette->_ButtonTomorrow));
    EXPECT_FALSE(Shown(roulette->_ButtonLuck) || Shown(roulette->_ButtonClose) || Shown(roulette->_ButtonVideo));
    // A late video answer now starts nothing.
    VideoRewarded();
    EXPECT_FALSE(roulette->isSpinning());
    Click(roulette->_ButtonTomorrow);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(roulette->isShown());
    EXPECT_FALSE(store_->HasKey("MOREAD4"));
    // The next day starts afresh with a free spin.
    SetClock("2026-12-24T08:00:00");
    Open();
    EXPECT_TRUE(Shown(roulette->_ButtonLuck));
    EXPECT_FALSE(roulette->GetRouleOnce());
}

TEST_F(RouletteTest, ASpinNearMidnightCountsForItsOwnDayOnly) {
    Build();
    for (const WyrmTest::MidnightCase& c : WyrmTest::kMidnightCases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.claim);
        store_->DeleteAll();
        rt().SetTimeZone(*TimeZone::Parse(c.zone));
        SetClock(c.claim);
        Open();
        const int s = Spin();
        const float stamp = store_->GetFloat("saveTodayRoulette");
        EXPECT_TRUE(DayStamp::ToDateTime(stamp).SameDate(*ParseIsoLocal(c.claim)));

        SetClock(c.laterThatDay);
        Open();
        EXPECT_FALSE(Shown(roulette->_ButtonLuck)) << "the free spin is used for the day";
        EXPECT_TRUE(Won(s));

        SetClock(c.nextDay);
        Open();
        EXPECT_TRUE(Shown(roulette->_ButtonLuck)) << "a new day's free spin";
        EXPECT_FALSE(Won(s));
    }
}

TEST_F(RouletteTest, AForcedSectorIsWonAtItsSpinAndNeverBefore) {
    Build([](PlanManager& p) { p.CustomLuck = {3}; });
    for (uint32_t seed : {1u, 7u, 99u, 2024u}) {
        rt().random().Seed(seed);
        store_->DeleteAll();
        Open();
        for (int n = 0; n < 3; ++n) EXPECT_NE(Spin(), 3) << "seed " << seed;
        EXPECT_EQ(Spin(), 3) << "seed " << seed;
    }
}

TEST_F(RouletteTest, SkinPrizesPayAtOnceAndCoinsAfterTheBurst) {
    // Sector 2 holds skin 13; 5 holds 300 coins. Forcing them in turn: spin 1 wins 2, spin 2 wins 5.
    Build([](PlanManager& p) {
        p.CustomLuck = {0, 1};
        p._RewardData = {2, 5, 13, 30, 200, 300, 1, 80};
    });
    ads->RouletteSkinIds = {13, 1};
    roulette->Show([this](int32_t v, Transform* t) { ads->ADPlan_Roulette_GetAward(v, t); }, nullptr);
    EXPECT_EQ(Spin(), 0);  // 2 coins, below 100: paid at once
    EXPECT_EQ(Gold(), 2);
    EXPECT_EQ(Spin(), 1);
    EXPECT_EQ(Gold(), 7);
    plan->_RewardData[2] = 13;
    plan->CustomLuck = {2, 3};
    EXPECT_EQ(Spin(), 2);
    EXPECT_TRUE(Wyrmpath::DataManager::IsUnlockSkinById(13));
    EXPECT_EQ(Wyrmpath::DataManager::PlayerData->SkinId, 13);
    EXPECT_EQ(Gold(), 7);
}

TEST_F(RouletteTest, CloseDuringASpinOnlyClicks) {
    Build([](PlanManager& p) { p.MoreAD[PlanManager::MORE_Roulette] = 3; });
    Open();
    Click(roulette->_ButtonLuck);
    // The button is hidden during the spin; a press that still arrives is ignored.
    roulette->_ButtonClose->onClick.Invoke();
    roulette->_ButtonLuck->onClick.Invoke();
    EXPECT_TRUE(roulette->isShown());
    EXPECT_EQ(closes, 0);
    Seconds(5.5);
    EXPECT_EQ(prizes.size(), 1u);
    Click(roulette->_ButtonClose);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(store_->GetInt("MOREAD4"), 1);
}

TEST_F(RouletteTest, AngleTableAtItsEdges) {
    Build();
    struct Case {
        float angle;
        int before, expect;
    } cases[] = {{337.5f, 5, 0}, {22.5f, 5, 5},   {22.6f, 5, 1},  {0.f, 3, 0},    {352.8f, 3, 0},
                 {37.8f, 0, 1},  {292.5f, 0, 6},  {300.f, 0, 7},  {-7.2f, 4, 0},  {-22.5f, 4, 0},
                 {-30.f, 4, 7},  {-337.5f, 4, 1}, {-350.f, 4, 0}, {367.2f, 4, 0}, {405.f, 0, 1}};
    for (const Case& c : cases) {
        roulette->SetRewardIndex(c.before);
        roulette->SetAngleZ(c.angle);
        roulette->UpdateAngle();
        EXPECT_EQ(roulette->rewardIndex(), c.expect) << c.angle;
    }
}

}  // namespace
