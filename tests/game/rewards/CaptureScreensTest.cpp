// The share popup: nothing without a screenshot; the "CaptureScreens" flag; back and share.
#include "game/rewards/CaptureScreens.hpp"
#include "PopupFixture.hpp"

using namespace Engine;

namespace {

class CaptureScreensTest : public WyrmTest::PopupFixture {
protected:
    CaptureScreensTest() { Make(); }
    void Make() { share = Popup<CaptureScreens>(Wyrmpath::Content::kCaptureScreensPath); }
    void Show() {
        share->Show([this] { ++shared; }, [this] { ++closed; });
    }
    CaptureScreens* share = nullptr;
    int shared = 0, closed = 0;
};

TEST_F(CaptureScreensTest, WithoutAScreenshotNothingOpens) {
    Show();
    EXPECT_FALSE(share->isShown());
    EXPECT_FALSE(share->GetCaputreOnce());
    EXPECT_EQ(Stored("CaptureScreens"), -1);
    EXPECT_EQ(shared + closed, 0);
}

TEST_F(CaptureScreensTest, OpeningSetsTheFlagForGoodAndBackOnlyCloses) {
    const std::string file = TempStore("share");
    Reset(file);
    Make();
    pm->SetCapture();
    Frames(1);
    ASSERT_TRUE(pm->screenShot);
    Show();
    EXPECT_TRUE(share->isShown());
    EXPECT_EQ(share->_RawImage->texture, pm->screenShot);
    EXPECT_TRUE(share->GetCaputreOnce());
    share->_ButtonVideo->onClick.Invoke();  // the plan's share never completes
    Frames(1);
    EXPECT_TRUE(share->isShown());
    EXPECT_EQ(shared, 0);
    share->_ButtonBack->onClick.Invoke();
    EXPECT_FALSE(share->isShown());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(shared, 0);

    Reset(file);  // the next run
    Make();
    EXPECT_TRUE(share->GetCaputreOnce());
    runtime_.reset();
    RemoveStore(file);
}

}  // namespace
