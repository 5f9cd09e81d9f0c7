#include <vector>
#include "content/PanelContent.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ui/AboutCo.hpp"
#include "game/ui/MainPanel.hpp"
#include "game/ui/TouchCo.hpp"
#include "tests/game/ui/PanelFixture.hpp"

using namespace Engine;

namespace {
class TouchCoTest : public WyrmTest::PanelFixture {
protected:
    TouchCoTest() {
        Build();
        ui->OpenUI<Wyrmpath::MainPanel>();
        touch = scene().FindObjectOfType<TouchCo>();
        Seconds(1.0);  // well past the moment the area was created
    }
    size_t AboutBoxes() { return scene().FindObjectsOfType<AboutCo>().size(); }
    // Taps after the given pauses (seconds of game time before each tap).
    void TapsAfter(const std::vector<double>& gaps) {
        for (double g : gaps) {
            Seconds(g);
            touch->TouchDown();
        }
    }
    TouchCo* touch = nullptr;
};
}  // namespace

TEST_F(TouchCoTest, TheAreaIsInvisibleAndNineQuickTapsOpenTheAboutBox) {
    ASSERT_NE(touch, nullptr);
    EXPECT_FLOAT_EQ(touch->GetComponent<Image>()->color.a, 0.f);
    Tap("Canvas/MainPanel/TouchCo");  // the button reaches it
    EXPECT_EQ(touch->mNum, 0);
    TapsAfter(std::vector<double>(7, 0.4));
    EXPECT_EQ(AboutBoxes(), 0u);
    TapsAfter({0.4});
    EXPECT_EQ(AboutBoxes(), 1u);
    TapsAfter({0.4, 0.4});
    EXPECT_EQ(AboutBoxes(), 1u) << "taps past the ninth open nothing";
}

TEST_F(TouchCoTest, APauseStartsANewBurst) {
    TapsAfter({0.6, 0.4, 0.4, 0.4});  // four taps
    TapsAfter({0.6});                 // the fifth starts again at 0
    EXPECT_EQ(touch->mNum, 0);
    TapsAfter(std::vector<double>(7, 0.4));
    EXPECT_EQ(AboutBoxes(), 0u);
    TapsAfter({0.4});
    EXPECT_EQ(AboutBoxes(), 1u);
    TapsAfter({0.6});
    TapsAfter(std::vector<double>(8, 0.1));
    EXPECT_EQ(AboutBoxes(), 2u) << "each new burst of nine opens another";
}

TEST_F(TouchCoTest, TheAboutBoxShowsTheBridgeVersionAndIgnoresTapsForItsFirstSecond) {
    TapsAfter(std::vector<double>(9, 0.2));
    ASSERT_EQ(AboutBoxes(), 1u);
    Frames(1);
    AboutCo* about = scene().FindObjectOfType<AboutCo>();
    EXPECT_EQ(about->_verText->text, Wyrmpath::PeloraAdsManager::Instance()->sdkVer);
    EXPECT_EQ(about->transform()->parent(), ui->Canvas()->transform());
    TapObject(about->gameObject());
    Seconds(0.5);
    TapObject(about->gameObject());
    EXPECT_EQ(AboutBoxes(), 1u) << "still within its first second";
    Seconds(0.6);
    TapObject(about->gameObject());
    EXPECT_EQ(AboutBoxes(), 0u);
}
