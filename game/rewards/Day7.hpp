#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RawImage.hpp"
#include "game/rewards/RewardPopup.hpp"

// The seven-day sign-in: the day count moves on with each calendar day on which the popup is
// opened, and that day's reward is taken once, plainly or with its coins doubled after a video.
// From day 7 on, the seventh slot is offered every day.
class Day7 : public RewardPopup {
public:
    struct RewardType {
        std::shared_ptr<Engine::Sprite> _Sprite;
    };
    // (item ID, coins, the day's slot)
    using AwardAction = std::function<void(int32_t, int32_t, Engine::Transform*)>;

    // ---- scene data
    Engine::Ref<Engine::Button> _ButtonGet;
    Engine::Ref<Engine::Button> _ButtonDouble;
    Engine::Ref<Engine::Button> _ButtonClose;
    // Slots of days 1 to 6 as children, in day order; each slot is an image whose first child is
    // the today/not-today badge.
    Engine::Ref<Engine::GameObject> ContentObject;
    Engine::Ref<Engine::GameObject> Day7Object;
    std::shared_ptr<Engine::Sprite> _OpenSprite;
    std::shared_ptr<Engine::Sprite> _7OpenSprite;
    std::shared_ptr<Engine::Sprite> _DefaultSprite;
    std::shared_ptr<Engine::Sprite> _TodaySprite;
    Engine::Ref<Engine::RawImage> _RawImage;
    std::vector<RewardType> _RewardTypes = std::vector<RewardType>(7);

    void Show(AwardAction _action, std::function<void()> _close);
    // Whether today's reward was taken; also sets the buttons for that answer.
    bool isSameDay();
    void SetRewardState(bool _get);

    // Day functions: "saveToday" holds the last opening on a new day, "lastDay" the last take.
    bool InitTodays();
    void SaveToday(double time);
    void ConvertDateTimeToLong(double time);
    static Engine::LocalDateTime ConvertLongToDateTime(float timeStamp);

    int32_t LoginDays() const { return loginDays; }

private:
    void TakeReward(int32_t goldFactor);

    std::array<Engine::Ref<Engine::Image>, 7> _images;
    int32_t loginDays = 0;
    AwardAction _action;
};
