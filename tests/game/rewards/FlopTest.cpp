// The card flop: amounts paid smallest first whatever the cards, videos after the first card,
// the next-level button.
#include <algorithm>
#include <set>
#include "engine/ui/Text.hpp"
#include "game/rewards/Flop.hpp"
#include "PopupFixture.hpp"

using namespace Engine;

namespace {

class FlopTest : public WyrmTest::PopupFixture {
protected:
    FlopTest() { flop = Popup<Flop>(Wyrmpath::Content::kFlopPath); }
    Button* Card(int k) {
        return Child(flop, ("Card/ButtonObject/Card" + std::to_string(k)).c_str())->GetComponent<Button>();
    }
    std::string BoxText(int k) {
        return Child(flop, ("Card/BoxObject/Box" + std::to_string(k) + "/AmountDisplay/Text").c_str())
            ->GetComponent<Text>()
            ->text;
    }
    void Show() {
        flop->Show([this] { ++nexts; },
                   [this](int32_t coins, Transform* box) {
                       paid.push_back(coins);
                       paidAt.push_back(box ? box->name() : "");
                   });
    }
    Flop* flop = nullptr;
    std::vector<int32_t> paid;
    std::vector<std::string> paidAt;
    int nexts = 0;
};

TEST_F(FlopTest, PaysSmallestFirstWhateverTheCardOrder) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& order : orders) {
        pm->_FlopGoldArr = {300, 100, 200};
        paid.clear();
        paidAt.clear();
        Show();
        for (size_t n = 0; n < order.size(); ++n) {
            const int k = order[n];
            Card(k)->onClick.Invoke();
            if (n > 0) {
                EXPECT_TRUE(host->videoPending()) << "card " << k << " after the first asks for a video";
                EXPECT_EQ(paid.size(), n) << "nothing is paid before the video ends";
                Reward();
            }
            EXPECT_FALSE(Card(k)->interactable);
            EXPECT_EQ(BoxText(k), std::to_string(paid.back())) << "the box shows what it pays";
            EXPECT_EQ(paidAt.back(), "Box" + std::to_string(k));
        }
        EXPECT_EQ(paid, (std::vector<int32_t>{100, 200, 300})) << "order " << order[0] << order[1] << order[2];
        EXPECT_EQ(flop->paidCount(), 3);
    }
}

TEST_F(FlopTest, DrawsThreeOfALongerTableAscending) {
    const std::vector<int32_t> table = {50, 10, 40, 20, 30};
    for (int showing = 0; showing < 5; ++showing) {
        pm->_FlopGoldArr = table;
        Show();
        EXPECT_TRUE(std::is_sorted(flop->_rewardArr.begin(), flop->_rewardArr.end()));
        for (int32_t a : flop->_rewardArr) EXPECT_NE(std::find(table.begin(), table.end(), a), table.end());
        EXPECT_EQ(std::set<int32_t>(flop->_rewardArr.begin(), flop->_rewardArr.end()).size(), 3u);
    }
}

TEST_F(FlopTest, NextAppearsAfterTheFirstCardAndLeaves) {
    pm->_FlopGoldArr = {5, 6, 7};
    pm->MoreAD[PlanManager::MORE_Flop] = 3;
    struct Case {
        PlanManager::ADTYPE platform;
        double hiddenFor;  // seconds after the first opening
    };
    for (Case c : {Case{PlanManager::ADTYPE::ButtonsAtOnce, 0.0}, Case{PlanManager::ADTYPE::ButtonsDelayed, 2.0}}) {
        pm->AdType = c.platform;
        Show();
        GameObject* next = flop->ButtonNext->gameObject();
        EXPECT_FALSE(next->activeSelf());
        Card(1)->onClick.Invoke();
        if (c.hiddenFor > 0) {
            Seconds(c.hiddenFor - 0.2);
            EXPECT_FALSE(next->activeSelf());
        }
        Seconds(0.3);
        EXPECT_TRUE(next->activeSelf());
    }
    const int before = nexts;
    flop->ButtonNext->onClick.Invoke();
    EXPECT_EQ(nexts, before + 1);
    EXPECT_FALSE(flop->isShown());
    EXPECT_EQ(Stored("MOREAD7"), 1);
}

}  // namespace
