// The recommendation popup: the buttons' swap, refusal, the video's success and failure.
#include "game/rewards/UIEnterExtend.hpp"
#include "PopupFixture.hpp"

using namespace Engine;

namespace {

class UIEnterExtendTest : public WyrmTest::PopupFixture {
protected:
    UIEnterExtendTest() { offer = Popup<UIEnterExtend>(Wyrmpath::Content::kUIEnterExtendPath); }
    void Show(std::shared_ptr<Texture> picture = nullptr) {
        offer->Show(
            std::move(picture), [this] { ++refused; }, [this] { ++watched; });
    }
    UIEnterExtend* offer = nullptr;
    int refused = 0, watched = 0;
};

TEST_F(UIEnterExtendTest, ButtonsTradePlacesInAboutHalfTheShowings) {
    ASSERT_NE(offer->leftVec, offer->rightVec);
    int swaps = 0;
    for (int i = 0; i < 400; ++i) {
        Show();
        const Vector3 back = offer->_ButtonBack->transform()->localPosition();
        const Vector3 video = offer->_ButtonVideo->transform()->localPosition();
        EXPECT_EQ(back, offer->swapped() ? offer->rightVec : offer->leftVec);
        EXPECT_EQ(video, offer->swapped() ? offer->leftVec : offer->rightVec);
        swaps += offer->swapped();
    }
    EXPECT_GT(swaps, 140);
    EXPECT_LT(swaps, 260);
}

TEST_F(UIEnterExtendTest, APictureIsShownAndNoPictureLeavesNoBlankBox) {
    auto picture = std::make_shared<Texture>(4, 4, TextureFormat::RGBA8, "skin");
    Show(picture);
    EXPECT_TRUE(offer->_RawImage->enabled());
    EXPECT_EQ(offer->_RawImage->texture, picture);
    Show();
    EXPECT_FALSE(offer->_RawImage->enabled());
    Show(picture);
    EXPECT_TRUE(offer->_RawImage->enabled());
}

TEST_F(UIEnterExtendTest, RefusingContinuesOnceAndALateVideoPaysNothing) {
    pm->MoreAD[PlanManager::MORE_EnterExtend] = 2;
    auto picture = std::make_shared<Texture>(4, 4);
    Show(picture);
    EXPECT_EQ(offer->_RawImage->texture, picture);
    offer->_ButtonVideo->onClick.Invoke();
    offer->_ButtonBack->onClick.Invoke();
    EXPECT_FALSE(offer->isShown());
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Stored("MOREAD5"), 1);
    Reward();
    EXPECT_EQ(watched, 0) << "the flow already went on with the refusal";
}

TEST_F(UIEnterExtendTest, VideoSuccessClosesAndFailureLeavesBothButtonsUsable) {
    Show();
    offer->_ButtonVideo->onClick.Invoke();
    offer->_ButtonBack->interactable = false;
    offer->_ButtonVideo->interactable = false;
    Fail();
    EXPECT_TRUE(offer->isShown());
    EXPECT_TRUE(offer->_ButtonBack->interactable);
    EXPECT_TRUE(offer->_ButtonVideo->interactable);
    EXPECT_EQ(watched + refused, 0);
    offer->_ButtonVideo->onClick.Invoke();
    Reward();
    EXPECT_FALSE(offer->isShown());
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(refused, 0);
}

}  // namespace
