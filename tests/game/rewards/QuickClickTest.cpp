// The quick-click: taps fill, the bar drains, a full bar pays once; the early payout at the
// third tap after an empty bar.
#include "game/rewards/QuickClick.hpp"
#include "PopupFixture.hpp"

using namespace Engine;

namespace {

class QuickClickTest : public WyrmTest::PopupFixture {
protected:
    QuickClickTest() {
        pm->_QClickReward = 50;
        quick = Popup<QuickClick>(Wyrmpath::Content::kQuickClickPath);
    }
    void Show() {
        quick->Show([this](int32_t coins) { paid.push_back(coins); });
    }
    void Tap() { quick->_ButtonClick->onClick.Invoke(); }
    QuickClick* quick = nullptr;
    std::vector<int32_t> paid;
};

TEST_F(QuickClickTest, FullBarPaysOnceAndDrainCallsForMoreTaps) {
    struct Case {
        const char* name;
        int framesBetween;  // frames stepped between taps
        int tapsToPay;      // 0: never pays in ten taps
    };
    const Case cases[] = {{"taps in one frame", 0, 5}, {"a frame between taps", 1, 6}, {"a second between taps", 60, 0}};
    for (const Case& c : cases) {
        paid.clear();
        Show();
        int taps = 0;
        while (paid.empty() && taps < 10) {
            if (taps > 0 && c.framesBetween) Frames(c.framesBetween);
            Tap();
            ++taps;
        }
        if (c.tapsToPay) {
            EXPECT_EQ(taps, c.tapsToPay) << c.name;
            EXPECT_EQ(paid, (std::vector<int32_t>{50})) << c.name;
            EXPECT_FALSE(quick->isShown()) << c.name;
            Tap();
            EXPECT_EQ(paid.size(), 1u) << "a hidden popup pays nothing more";
        } else {
            EXPECT_TRUE(paid.empty()) << c.name;
            EXPECT_LT(quick->_Image->fillAmount, 0.25f);
        }
    }
}

TEST_F(QuickClickTest, ThirdTapAfterAnEmptyBarPaysEarlyWhenThePlanGrantsIt) {
    for (int allowance : {0, 1}) {
        pm->MoreAD[PlanManager::MORE_QuickClick] = allowance;
        paid.clear();
        Show();
        quick->mNum = 7;
        Tap();  // on the empty bar: the count starts again
        EXPECT_EQ(quick->mNum, 0);
        Tap();
        Tap();
        EXPECT_TRUE(paid.empty());
        Tap();
        EXPECT_EQ(quick->mNum, 3);
        if (allowance) {
            EXPECT_EQ(paid, (std::vector<int32_t>{50}));
            EXPECT_FALSE(quick->isShown());
        } else {
            EXPECT_TRUE(paid.empty());
            EXPECT_TRUE(quick->isShown());
        }
    }
    EXPECT_EQ(Stored("MOREAD10"), 1);
}

}  // namespace
