#pragma once
#include "game/rewards/RewardBoxBase.hpp"

// The older reward-box popup (nothing in the game opens it): one free opening, awards at once,
// the openings label kept up to date, and a hint when no opening is left.
class RewardBox : public RewardBoxBase {
public:
    void VisibleButton(bool _visible) override;

protected:
    int32_t freeOpenings() const override { return 1; }
    void BoxClick(int k) override;
    void VideoOpenings(int32_t openings) override;
};
