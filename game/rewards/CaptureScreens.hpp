#pragma once
#include <functional>
#include "engine/ui/Button.hpp"
#include "engine/ui/RawImage.hpp"
#include "game/rewards/RewardPopup.hpp"

// The share popup behind the win page's share button: the plan manager's last screenshot with
// a back and a share button.
class CaptureScreens : public RewardPopup {
public:
    static constexpr const char* kStoreKey = "CaptureScreens";

    Engine::Ref<Engine::Button> _ButtonBack;
    Engine::Ref<Engine::Button> _ButtonVideo;  // share
    Engine::Ref<Engine::RawImage> _RawImage;

    // True once the popup has opened with a screenshot, in this run or an earlier one.
    bool GetCaputreOnce();
    // Does nothing while the plan manager holds no screenshot.
    void Show(std::function<void()> _action, std::function<void()> _close);
};
