#pragma once
#include "game/rewards/RewardBoxBase.hpp"

// The reward-box popup the game opens on coming back to the main panel after a win: two free
// openings, then video badges on the closed boxes and the three buttons fading in.
class NewRewardBox : public RewardBoxBase {
public:
    void VisibleButton(bool _visible) override;

protected:
    int32_t freeOpenings() const override { return 2; }
    void BoxClick(int k) override;
    void VideoOpenings(int32_t openings) override;

private:
    void ShowBadgesOnClosedBoxes(bool shown);
};
