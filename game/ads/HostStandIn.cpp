#include "game/ads/HostStandIn.hpp"
#include <algorithm>
#include <cmath>
#include "engine/platform/Input.hpp"
#include "engine/platform/NativeHost.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ui/LanguageText.hpp"

namespace Wyrmpath {
using namespace Engine;

namespace {

constexpr const char* kRewarded = "VideoRewardCallBack";
constexpr const char* kFailed = "VideoRewardFail";
constexpr const char* kChannelInfo = "SendChannelInfo";

bool Chinese() { return LanguageText::LanguageIsChinese(); }
const char* Pick(const char* en, const char* zh) { return Chinese() ? zh : en; }

}  // namespace

SubstituteHost* HostStandIn::Host() const { return NativeHostBridge::Get(runtime()).hostAs<SubstituteHost>(); }

bool HostStandIn::bannerShown() const { return banner_ && banner_->activeSelf(); }
bool HostStandIn::interstitialShown() const { return interstitial_ && interstitial_->activeSelf(); }
bool HostStandIn::videoShown() const { return shownVideo_ != 0; }

double HostStandIn::videoSecondsLeft() const {
    if (!videoShown()) return 0;
    return std::max(0.0, videoEndsAt_ - runtime().time().unscaledTime);
}

bool HostStandIn::rewardTakeable() const { return videoShown() && videoSecondsLeft() <= 1e-9; }

void HostStandIn::TakeReward() {
    if (!rewardTakeable()) return;
    SubstituteHost* host = Host();
    shownVideo_ = 0;
    if (video_) video_->SetActive(false);
    if (host) host->Respond(kRewarded);
}

void HostStandIn::CloseVideo() {
    if (!videoShown()) return;
    SubstituteHost* host = Host();
    shownVideo_ = 0;
    if (video_) video_->SetActive(false);
    if (host) host->Respond(kFailed);
}

void HostStandIn::CloseInterstitial() {
    if (interstitial_) interstitial_->SetActive(false);
}

void HostStandIn::Update() {
    SubstituteHost* host = Host();
    if (!host || EventSystem::Get(runtime()).wantsTextInput()) return;
    // By hand, whatever is on screen: the host's messages as a tester would send them.
    if (Input::GetKeyDown(KeyCode::R)) host->Respond(kRewarded);
    if (Input::GetKeyDown(KeyCode::F)) host->Respond(kFailed);
    if (Input::GetKeyDown(KeyCode::C)) host->Respond(kChannelInfo, kChannel);
}

// After the game's updates, so what was asked for this frame is drawn this frame.
void HostStandIn::LateUpdate() { Sync(); }

void HostStandIn::Sync() {
    SubstituteHost* host = Host();
    const bool banner = host && host->bannerVisible();
    if (banner_ && banner_->activeSelf() != banner) banner_->SetActive(banner);
    if (banner && bannerText_) {
        std::string text = Pick("Banner advert", "横幅广告");
        if (host->bannerNumber() != 0) text += "  #" + std::to_string(host->bannerNumber());
        bannerText_->text = text;
    }

    if (host) {
        if (host->interstitialCount() < seenInterstitials_) seenInterstitials_ = host->interstitialCount();
        if (host->interstitialCount() > seenInterstitials_) {
            seenInterstitials_ = host->interstitialCount();
            if (interstitial_) interstitial_->SetActive(true);
        }
    }

    if (host && host->videoPending()) {
        // A new video replaces the one on screen and starts its countdown afresh.
        if (host->videoNumber() != shownVideo_) {
            shownVideo_ = host->videoNumber();
            const double now = runtime().time().unscaledTime;
            // A host that rewards on its own is shown counting down to its own answer.
            auto own = host->videoSecondsLeft();
            videoEndsAt_ = own ? now + *own : host->videoStartedAt() + kVideoSeconds;
            videoLength_ = std::max(0.0, videoEndsAt_ - host->videoStartedAt());
            shownSeconds_ = -1;
            if (video_) video_->SetActive(true);
        }
    } else if (shownVideo_ != 0) {
        shownVideo_ = 0;
        if (video_) video_->SetActive(false);
    }
    if (videoShown()) ShowCountdown(videoSecondsLeft());
}

void HostStandIn::ShowCountdown(double left) {
    const double total = std::max(videoLength_, 1e-6);
    // The ring fills as the video plays and turns green when the reward is earned.
    if (Image* ring = countdownRing_.get())
        ring->fillAmount = static_cast<float>(std::clamp(1.0 - left / total, 0.0, 1.0));
    const int seconds = static_cast<int>(std::ceil(left - 1e-9));
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    const bool ready = seconds <= 0;
    if (Text* t = countdownText_.get()) {
        t->text = std::to_string(seconds);
        t->gameObject()->SetActive(!ready);
    }
    if (Image* m = readyMark_.get()) m->gameObject()->SetActive(ready);
    if (Image* ring = countdownRing_.get()) ring->color = ready ? readyColor_ : ringColor_;
    if (Text* h = hintText_.get())
        h->text = ready ? Pick("Reward earned: take it or close", "奖励已就绪：领取或关闭")
                        : Pick("Watch to the end to earn the reward", "看完视频即可获得奖励");
    if (Button* b = take_.get()) b->interactable = ready;
    if (Image* f = takeFace_.get()) f->color = ready ? readyColor_ : waitingColor_;
    if (Image* e = takeEdge_.get()) e->color = ready ? readyEdge_ : waitingEdge_;
    if (Text* l = takeLabel_.get()) {
        l->text = ready ? Pick("Take reward", "领取奖励")
                        : (Chinese() ? std::to_string(seconds) + " 秒后可领取"
                                     : "Reward in " + std::to_string(seconds) + " s");
    }
}

}  // namespace Wyrmpath
