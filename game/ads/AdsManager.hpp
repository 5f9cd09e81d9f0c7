#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// The game-side face of advertising: banners, interstitials, rewarded videos, the
// not-enough-coins hint and the remote plan's placement counts, forwarded to the native bridge
// or the plan manager.
class AdsManager : public Engine::Component {
public:
    static Engine::Ref<AdsManager> Instance;

    // The not-enough-coins hint.
    Engine::Ref<Engine::GameObject> objui;
    std::vector<int32_t> RouletteSkinIds{13, 1};

    void Awake() override;
    void OnDestroy() override;

    void ShowBanner();
    void CloseBanner();
    void ShowChaping();
    // cellBack runs when the host reports the reward.
    void ShowVideo(std::function<void()> cellBack);
    void ShowRecord(bool isStart);
    // Counts the game-start (true) or game-end (false) placement of the remote plan.
    void ShowMore(bool isStart);
    void OpenMoreGame();
    void OpenRaise();
    void BuyNoAds();
    void BoughtNoAdsCallBack();
    void Vibration(int32_t time);
    // Shows the hint for 2 s of game time; every call has its own 2 s.
    void SetCoinNo();
    Engine::IEnumerator wait();
    void SetYinSi();
    void OnApplicationPause(bool isPaused);

    // Starts the plan manager's screen capture.
    void ADPlan_Share_Capture();

private:
    int32_t _extendSkinId = -1;
    std::function<void()> _extendCloseAction;
};

}  // namespace Wyrmpath
