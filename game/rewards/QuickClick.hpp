#pragma once
#include <cstdint>
#include <functional>
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/rewards/RewardPopup.hpp"

// The tapping game: each tap fills the bar by 0.2, the bar drains 0.8 a second, a full bar pays
// the plan manager's _QClickReward. The plan may grant an early payout at the third tap.
class QuickClick : public RewardPopup {
public:
    static constexpr float kFillPerTap = 0.2f;
    static constexpr float kDrainPerSecond = 0.8f;

    Engine::Ref<Engine::Image> _Image;         // the bar (filled image); its fill is the whole state
    Engine::Ref<Engine::Button> _ButtonClick;  // the tap target and the coin burst's start
    int32_t mNum = 0;                          // taps since the last tap on an empty bar

    void Show(std::function<void(int32_t)> _action);
    // The drain, every frame while shown.
    void Update() override;
    // One tap (what the button's handler runs).
    void Tap();

private:
    void Pay();
    std::function<void(int32_t)> action_;
};
