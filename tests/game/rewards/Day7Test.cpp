// The seven-day sign-in: days counted by calendar day of opening, one take a day, doubled coins.
#include <cmath>
#include "RewardFixture.hpp"

using namespace Engine;
using WyrmTest::RewardFixture;

namespace {

struct Award {
    int prop, gold;
    Transform* slot;
};

class Day7Test : public RewardFixture {
protected:
    std::vector<Award> awards;
    bool closed = false;
    void Open() {
        day7->Show(
            [this](int32_t p, int32_t g, Transform* t) {
                awards.push_back({p, g, t});
            },
            [this] { closed = true; });
    }
    Image* Slot(int i) {
        if (i < 6) return day7->ContentObject->transform()->GetChild(i)->GetComponent<Image>();
        return day7->Day7Object->GetComponent<Image>();
    }
    Image* Badge(int i) { return Slot(i)->transform()->GetChild(0)->GetComponent<Image>(); }
    void OpenOnDay(int day) {
        SetClock("2026-12-" + std::to_string(10 + day) + "T12:00:00");
        Open();
    }
};

TEST_F(Day7Test, FirstOpeningCountsDayOneAndOffersOnlyTheTakeButtons) {
    Build();
    Open();
    EXPECT_EQ(store_->GetInt("loginDays"), 1);
    EXPECT_EQ(Badge(0)->sprite, day7->_TodaySprite);
    EXPECT_EQ(Badge(1)->sprite, day7->_DefaultSprite);
    EXPECT_EQ(Slot(0)->sprite, day7->_RewardTypes[0]._Sprite);
    EXPECT_FALSE(Shown(day7->_ButtonClose));
    EXPECT_TRUE(Shown(day7->_ButtonGet));
    EXPECT_TRUE(Shown(day7->_ButtonDouble));
}

TEST_F(Day7Test, SecondOpeningTheSameDayAfterTakingOffersOnlyClose) {
    Build([](PlanManager& p) { p.MoreAD[PlanManager::MORE_Day7] = 5; });
    Open();
    Click(day7->_ButtonGet);
    EXPECT_EQ(store_->GetInt("MOREAD6"), 1);
    Click(day7->_ButtonClose);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(day7->isShown());
    SetClock("2026-12-23T21:00:00");
    Open();
    EXPECT_EQ(store_->GetInt("loginDays"), 1);
    EXPECT_EQ(Slot(0)->sprite, day7->_OpenSprite);
    EXPECT_TRUE(Shown(day7->_ButtonClose));
    EXPECT_FALSE(Shown(day7->_ButtonGet));
    EXPECT_FALSE(Shown(day7->_ButtonDouble));
    EXPECT_EQ(awards.size(), 1u);
}

TEST_F(Day7Test, EighthDistinctDayShowsDaySevenAsTodayAndPaysItAgain) {
    Build([](PlanManager& p) { p._RewardTypes[6] = {0, 200}; });
    for (int d = 1; d <= 8; ++d) {
        OpenOnDay(d);
        Click(day7->_ButtonGet);
    }
    EXPECT_EQ(store_->GetInt("loginDays"), 8);
    EXPECT_EQ(day7->LoginDays(), 7);
    EXPECT_EQ(Badge(6)->sprite, day7->_TodaySprite);
    EXPECT_EQ(Slot(5)->sprite, day7->_OpenSprite);
    EXPECT_EQ(Slot(6)->sprite, day7->_OpenSprite);  // taken today, not a past day
    ASSERT_EQ(awards.size(), 8u);
    EXPECT_EQ(awards[6].gold, 200);
    EXPECT_EQ(awards[7].gold, 200);
    EXPECT_EQ(awards[7].slot, Slot(6)->transform());
}

TEST_F(Day7Test, DoubledTakePaysTwiceTheCoinsButTheItemOnce) {
    struct Case {
        int prop, gold;
        bool doubled;
        int expectGold;
    } cases[] = {{0, 150, false, 150}, {0, 150, true, 300}, {3, 0, false, 0}, {3, 0, true, 0}, {4, 200, true, 400}};
    Build();
    for (const Case& c : cases) {
        store_->DeleteAll();  // a first opening again
        plan->_RewardTypes[0] = {c.prop, c.gold};
        awards.clear();
        Open();
        if (c.doubled) {
            Click(day7->_ButtonDouble);
            EXPECT_TRUE(awards.empty());  // nothing before the video's reward
            VideoRewarded();
        } else {
            Click(day7->_ButtonGet);
        }
        ASSERT_EQ(awards.size(), 1u) << c.prop << "/" << c.gold;
        EXPECT_EQ(awards[0].prop, c.prop);
        EXPECT_EQ(awards[0].gold, c.expectGold);
        EXPECT_TRUE(Shown(day7->_ButtonClose));
        // A second reward message for the same day pays nothing more.
        VideoRewarded();
        EXPECT_EQ(awards.size(), 1u);
    }
}

TEST_F(Day7Test, ATakeNearMidnightCountsForItsOwnDayOnly) {
    Build();
    for (const WyrmTest::MidnightCase& c : WyrmTest::kMidnightCases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.claim);
        store_->DeleteAll();
        rt().SetTimeZone(*TimeZone::Parse(c.zone));
        SetClock(c.claim);
        Open();
        Click(day7->_ButtonGet);
        const LocalDateTime claimed = *ParseIsoLocal(c.claim);
        EXPECT_TRUE(day7->ConvertLongToDateTime(store_->GetFloat("lastDay")).SameDate(claimed));
        EXPECT_TRUE(day7->ConvertLongToDateTime(store_->GetFloat("saveToday")).SameDate(claimed));

        SetClock(c.laterThatDay);
        Open();
        EXPECT_EQ(store_->GetInt("loginDays"), 1);
        EXPECT_TRUE(day7->isSameDay()) << "taken today";

        SetClock(c.nextDay);
        Open();
        EXPECT_EQ(store_->GetInt("loginDays"), 2) << "the next day is counted";
        EXPECT_FALSE(day7->isSameDay()) << "the next day's reward is offered";
        EXPECT_TRUE(Shown(day7->_ButtonDouble));
        Click(day7->_ButtonGet);
        EXPECT_EQ(awards.back().gold, plan->_RewardTypes[1]._Gold);
        awards.clear();
    }
}

TEST_F(Day7Test, StampsWrittenBeforeAreReadAsTheyStand) {
    Build();
    // A take stored as the plain float of 2026-12-24 18:00 UTC (no rounding to the day).
    store_->SetFloat("lastDay", static_cast<float>(DaysFromCivil(2026, 12, 24) * 86400 + 18 * 3600));
    store_->SetFloat("saveToday", static_cast<float>(DaysFromCivil(2026, 12, 24) * 86400 + 18 * 3600));
    store_->SetInt("loginDays", 3);
    SetClock("2026-12-24T22:00:00");
    Open();
    EXPECT_TRUE(day7->isSameDay());
    EXPECT_EQ(store_->GetInt("loginDays"), 3);
    SetClock("2026-12-25T08:00:00");
    Open();
    EXPECT_FALSE(day7->isSameDay());
    EXPECT_EQ(store_->GetInt("loginDays"), 4);
}

}  // namespace
