#pragma once
#include <cstdint>
#include <functional>
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/rewards/PopupTools.hpp"
#include "game/rewards/RewardPopup.hpp"

// The online gift: coins bank up with game time (the plan manager's _StarReward, _AddReward
// per _AddTime seconds), shown on an icon with a countdown ring; the dialog collects them, or
// twice as many after a video. The banked amount is kept under "onlygold" across runs.
class GameOnline : public RewardPopup {
public:
    using AwardAction = RewardPopupTools::AwardAction;
    static constexpr const char* kStoreKey = "onlygold";
    static constexpr float kGlowDegreesPerSecond = 60.f;

    Engine::Ref<Engine::Image> _CDImage;
    Engine::Ref<Engine::Button> _BUttonIcon;
    Engine::Ref<Engine::Text> _rewardText;
    Engine::Ref<Engine::GameObject> _RewardDelog;
    Engine::Ref<Engine::Button> _ButtonGet;
    Engine::Ref<Engine::Button> _ButtonVideo;
    Engine::Ref<Engine::Text> _TextDelog;
    Engine::Ref<Engine::GameObject> _FxObject;

    int32_t Gold = 0;
    float starTime = -1.f;  // game time when the current accrual began; -1: never started
    float thenTime = 0.f;

    void Show(AwardAction _action);
    // Runs every frame while shown: the ring, the banked amount, its store entry.
    void Update() override;

private:
    void Pay(int32_t factor);
    void ResetAccrual();
    AwardAction action_;
    bool paying_ = false;
    int32_t stored_ = -1;  // what this run last wrote under "onlygold"
};
