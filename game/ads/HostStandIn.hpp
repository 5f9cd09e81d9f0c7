#pragma once
// What the desktop's substitute host "plays", drawn over everything on its own canvas: the
// banner as a strip at the bottom, an interstitial as a full-screen card with a close button,
// and a rewarded video as a full-screen card with a countdown of real time (the game may stand
// at time scale 0) and two buttons: take the reward ("VideoRewardCallBack") or close without
// it ("VideoRewardFail"). Under the host's "ask" policy these buttons are the only answer a
// video gets. Keys answer by hand: R reward, F fail, C channel info.
//
// It mirrors the host's state every frame and never asks the host for anything itself. Its look
// is built by the content (Content::InstallHostStandIn).
#include <string>
#include "engine/core/Core.hpp"

namespace Engine {
class Button;
class Image;
class SubstituteHost;
class Text;
}  // namespace Engine

namespace Wyrmpath {

class HostStandIn : public Engine::Component {
public:
    static constexpr const char* kObjectName = "HostStandIn";
    static constexpr int kSortingOrder = 30000;
    // Real seconds a video runs before its reward can be taken.
    static constexpr double kVideoSeconds = 3.0;
    static constexpr const char* kChannel = "desktop";

    bool bannerShown() const;
    bool interstitialShown() const;
    bool videoShown() const;
    // Real seconds until the shown video's reward can be taken; 0 when it can, or none is shown.
    double videoSecondsLeft() const;
    bool rewardTakeable() const;

    void TakeReward();
    void CloseVideo();
    void CloseInterstitial();

    void Update() override;
    void LateUpdate() override;

private:
    friend struct HostStandInBuilder;
    Engine::SubstituteHost* Host() const;
    void Sync();
    void ShowCountdown(double left);

    Engine::Ref<Engine::GameObject> banner_, interstitial_, video_;
    Engine::Ref<Engine::Text> bannerText_, countdownText_, hintText_, takeLabel_;
    Engine::Ref<Engine::Image> countdownRing_, readyMark_, takeFace_, takeEdge_;
    Engine::Ref<Engine::Button> take_;
    int seenInterstitials_ = 0;
    int shownVideo_ = 0;      // the host's number of the video on screen; 0: none
    double videoEndsAt_ = 0;  // unscaled time its reward becomes takeable
    double videoLength_ = kVideoSeconds;
    int shownSeconds_ = -1;
    // What the countdown switches between; set with the rest of the look when it is built.
    Engine::Color readyColor_, readyEdge_, waitingColor_, waitingEdge_, ringColor_;
};

}  // namespace Wyrmpath
