// The reward boxes: button places shuffled in blocks of three showings, free openings, the
// second opening counted, video badges, bought openings and the older variant's hint.
#include "engine/ui/Text.hpp"
#include "game/rewards/NewRewardBox.hpp"
#include "game/rewards/RewardBox.hpp"
#include "PopupFixture.hpp"

using namespace Engine;

namespace {

class RewardBoxTest : public WyrmTest::PopupFixture {
protected:
    RewardBoxTest() {
        pm->GoldArr = {10, 20, 30, 40, 50, 60, 70, 80, 90};
        box = Popup<NewRewardBox>(Wyrmpath::Content::kNewRewardBoxPath);
    }
    Button* Box(RewardBoxBase* p, int k) {
        return Child(p, ("Card/ContentObject/Box" + std::to_string(k)).c_str())->GetComponent<Button>();
    }
    bool Badge(int k) { return Box(box, k)->transform()->GetChild(2)->gameObject()->activeSelf(); }
    std::string Amount(RewardBoxBase* p, int k) {
        return Box(p, k)->transform()->GetChild(1)->GetComponent<Text>()->text;
    }
    void Show(RewardBoxBase* p) {
        p->Show([this](int32_t coins, Transform* at) {
            paid.push_back(coins);
            paidAt.push_back(at ? at->name() : "");
        });
    }
    NewRewardBox* box = nullptr;
    std::vector<int32_t> paid;
    std::vector<std::string> paidAt;
};

TEST_F(RewardBoxTest, ButtonPlacesShuffleInBlocksOfThreeShowings) {
    auto places = [&] {
        return std::vector<Vector3>{box->_ButtonBack->transform()->localPosition(),
                                    box->_ButtonVideo1->transform()->localPosition(),
                                    box->_ButtonVideo3->transform()->localPosition()};
    };
    const auto designed = places();
    std::vector<std::vector<Vector3>> after;
    for (int i = 0; i < 9; ++i) {
        Show(box);
        after.push_back(places());
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], designed) << "showing " << i + 1;
    bool moved = false;
    for (int i = 3; i < 6; ++i) {
        moved |= after[i] != designed;
        auto sorted = after[i];
        auto ref = designed;
        auto less = [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
        std::sort(sorted.begin(), sorted.end(), less);
        std::sort(ref.begin(), ref.end(), less);
        EXPECT_EQ(sorted, ref) << "showing " << i + 1 << " uses the designed places";
    }
    EXPECT_TRUE(moved);
    for (int i = 6; i < 9; ++i) EXPECT_EQ(after[i], after[5]) << "showing " << i + 1 << " keeps the last shuffle";
    EXPECT_EQ(box->mTuiJianEnterTemp, 9);
    EXPECT_EQ(box->mTuiJianEnterNum, 3);
}

TEST_F(RewardBoxTest, TwoFreeOpeningsPayTheirBoxesAndTheSecondIsCounted) {
    pm->MoreAD[PlanManager::MORE_NewRewardBox] = 5;
    Show(box);
    EXPECT_FALSE(box->_ButtonBack->gameObject()->activeSelf());
    Box(box, 4)->onClick.Invoke();
    EXPECT_EQ(Stored("MOREAD8"), -1);
    EXPECT_FALSE(Badge(0));
    Box(box, 7)->onClick.Invoke();
    EXPECT_EQ(Stored("MOREAD8"), 1);
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0], pm->GoldArr[4]);
    EXPECT_EQ(paid[1], pm->GoldArr[7]);
    EXPECT_EQ(paidAt, (std::vector<std::string>{"Box4", "Box7"}));
    EXPECT_EQ(Amount(box, 4), std::to_string(pm->GoldArr[4]));
    for (int k = 0; k < 9; ++k) EXPECT_EQ(Badge(k), k != 4 && k != 7) << "badge on the closed box " << k;
    EXPECT_FALSE(box->_ButtonBack->gameObject()->activeSelf());
    Seconds(0.8);
    EXPECT_TRUE(box->_ButtonBack->gameObject()->activeSelf());
    EXPECT_TRUE(box->_TextNum->gameObject()->activeSelf());
    EXPECT_FALSE(Box(box, 4)->interactable);
}

TEST_F(RewardBoxTest, BadgeVideoOpensThatBoxOnceAndTheLastOneEndsTheVideoButtons) {
    Show(box);
    Box(box, 0)->onClick.Invoke();
    Box(box, 1)->onClick.Invoke();
    for (int k = 2; k < 9; ++k) {
        Box(box, k)->onClick.Invoke();
        ASSERT_TRUE(host->videoPending()) << "box " << k;
        EXPECT_EQ(paid.size(), static_cast<size_t>(k)) << "nothing before the video";
        EXPECT_EQ(box->_ButtonVideo1->interactable, true);
        Reward();
        EXPECT_EQ(paid.back(), pm->GoldArr[k]);
        EXPECT_EQ(box->openNum(), 0) << "a badge video opens one box without an opening";
    }
    EXPECT_EQ(box->openSum(), 9);
    EXPECT_FALSE(box->_ButtonVideo1->interactable);
    EXPECT_FALSE(box->_ButtonVideo3->interactable);
    Show(box);
    EXPECT_TRUE(box->_ButtonVideo3->interactable) << "a new showing starts afresh";
}

TEST_F(RewardBoxTest, ThreeBoughtOpeningsHideBadgesAndLeaveVideo3UnusableForTheShowing) {
    Show(box);
    Box(box, 0)->onClick.Invoke();
    Box(box, 1)->onClick.Invoke();
    Seconds(0.8);
    box->_ButtonVideo3->onClick.Invoke();
    Reward();
    EXPECT_EQ(box->openNum(), 3);
    EXPECT_FALSE(box->_ButtonVideo3->interactable);
    EXPECT_FALSE(box->_ButtonBack->gameObject()->activeSelf());
    for (int k = 2; k < 9; ++k) EXPECT_FALSE(Badge(k));
    for (int k : {2, 3, 4}) Box(box, k)->onClick.Invoke();
    EXPECT_EQ(paid.size(), 5u);
    EXPECT_FALSE(host->videoPending()) << "bought openings need no video";
    Seconds(0.8);
    EXPECT_TRUE(box->_ButtonVideo3->gameObject()->activeSelf());
    EXPECT_FALSE(box->_ButtonVideo3->interactable);
}

TEST_F(RewardBoxTest, BuyingMoreOpeningsThanClosedBoxesStillBringsTheButtonsBack) {
    const struct {
        int closedWhenBought;
        bool three;
    } cases[] = {{2, true}, {1, true}, {3, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "+" << (c.three ? 3 : 1) << " with " << c.closedWhenBought << " closed");
        Show(box);
        Box(box, 0)->onClick.Invoke();
        Box(box, 1)->onClick.Invoke();
        int k = 2;
        for (; k < 9 - c.closedWhenBought; ++k) {
            Box(box, k)->onClick.Invoke();
            Reward();
        }
        Seconds(0.8);
        ASSERT_TRUE(box->_ButtonBack->gameObject()->activeSelf());
        (c.three ? box->_ButtonVideo3 : box->_ButtonVideo1)->onClick.Invoke();
        Reward();
        EXPECT_FALSE(box->_ButtonBack->gameObject()->activeSelf());
        for (; k < 9; ++k) Box(box, k)->onClick.Invoke();
        EXPECT_EQ(box->openSum(), 9);
        Seconds(0.8);
        EXPECT_TRUE(box->_ButtonBack->gameObject()->activeSelf()) << "skip closes the popup again";
        EXPECT_TRUE(box->_ButtonVideo1->gameObject()->activeSelf());
        EXPECT_FALSE(box->_ButtonVideo1->interactable);
        EXPECT_FALSE(box->_ButtonVideo3->interactable);
        box->_ButtonBack->onClick.Invoke();
        EXPECT_FALSE(box->isShown());
    }
}

TEST_F(RewardBoxTest, OlderBoxWithMoreOpeningsThanBoxesShowsItsButtons) {
    auto* old = Popup<RewardBox>(Wyrmpath::Content::kRewardBoxPath);
    Transform* content = old->ContentObject->transform();
    while (content->childCount() > 3) DestroyImmediate(content->GetChild(3)->gameObject());
    Show(old);
    Box(old, 0)->onClick.Invoke();
    old->_ButtonVideo3->onClick.Invoke();
    Reward();
    Box(old, 1)->onClick.Invoke();
    Box(old, 2)->onClick.Invoke();
    EXPECT_EQ(old->openNum(), 1);
    EXPECT_TRUE(old->_ButtonBack->gameObject()->activeSelf());
}

TEST_F(RewardBoxTest, OlderBoxShowsTheHintWhenNoOpeningIsLeft) {
    auto* old = Popup<RewardBox>(Wyrmpath::Content::kRewardBoxPath);
    Show(old);
    EXPECT_EQ(old->_TextNum->text, "1");
    Box(old, 3)->onClick.Invoke();
    EXPECT_EQ(paid, (std::vector<int32_t>{pm->GoldArr[3]})) << "paid at once";
    EXPECT_EQ(old->_TextNum->text, "0");
    EXPECT_TRUE(old->_ButtonBack->gameObject()->activeSelf()) << "buttons at once";
    Box(old, 5)->onClick.Invoke();
    EXPECT_TRUE(old->_delog->activeSelf());
    EXPECT_FALSE(host->videoPending());
    EXPECT_EQ(paid.size(), 1u);
    EXPECT_TRUE(Box(old, 5)->interactable);
    Seconds(1.6);
    EXPECT_FALSE(old->_delog->activeSelf());
}

}  // namespace
