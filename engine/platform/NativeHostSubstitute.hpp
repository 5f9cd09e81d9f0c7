#pragma once
// The host of desktop and headless runs. It logs every call, keeps the state a stand-in UI
// needs (banner, pending video, recent calls), and answers rewarded videos ("ShowVideo") by a
// policy. "ShowBanner" / "VisableBanner" show and hide the banner, "ShowChaPing" counts an
// interstitial, "createVibrator" records its duration, "OutGame" ends the run (exit code 0),
// "MoreGame" is only logged; any other method is logged with a warning.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "engine/platform/NativeHost.hpp"

namespace Engine {

enum class VideoPolicy {
    Reward,    // "VideoRewardCallBack" after rewardDelay seconds of unscaled time
    Fail,      // "VideoRewardFail", delivered on the next frame
    Silent,    // no answer; Respond() may still give one
    Scripted,  // the next queued answer per video; silent once the queue is empty
};
const char* ToString(VideoPolicy policy);
// "reward", "fail", "silent"; nullopt for anything else.
std::optional<VideoPolicy> ParseVideoPolicy(std::string_view text);

struct HostCall {
    std::string method;
    HostArgs args;
    double at = 0;  // unscaled time of the call
};

class SubstituteHost final : public NativeHost {
public:
    static constexpr size_t kRecentCalls = 32;

    explicit SubstituteHost(Runtime& runtime, std::string receiver = kHostReceiver);

    void Call(const std::string& method, const HostArgs& args) override;
    void Poll() override;

    void SetVideoPolicy(VideoPolicy policy);
    VideoPolicy videoPolicy() const { return policy_; }
    // Sets the Scripted policy; each later video takes the next answer (Reward, Fail or Silent).
    void ScriptVideoAnswers(std::vector<VideoPolicy> answers);
    size_t scriptedAnswersLeft() const { return script_.size(); }
    void SetRewardDelay(double unscaledSeconds) { rewardDelay_ = unscaledSeconds; }
    double rewardDelay() const { return rewardDelay_; }

    // Sends a message as the host would (a key, a stand-in's button, a script step), to the
    // receiver unless another object is named. A video answer ends the pending video.
    void Respond(const std::string& message, const std::string& arg = {}, const std::string& object = {});

    bool bannerVisible() const { return bannerVisible_; }
    int32_t bannerNumber() const { return bannerNumber_; }
    bool videoPending() const { return videoPending_; }
    // Unscaled seconds until a pending video is rewarded on its own; nullopt when none will be.
    std::optional<double> videoSecondsLeft() const;
    int interstitialCount() const { return interstitials_; }
    std::optional<int32_t> lastVibration() const { return lastVibration_; }
    const std::deque<HostCall>& recentCalls() const { return recent_; }
    const std::string& receiver() const { return receiver_; }

private:
    void StartVideo(VideoPolicy answer);
    double Now() const;

    Runtime& runtime_;
    std::string receiver_;
    VideoPolicy policy_ = VideoPolicy::Reward;
    std::deque<VideoPolicy> script_;
    double rewardDelay_ = 1.0;
    bool bannerVisible_ = false;
    int32_t bannerNumber_ = 0;
    bool videoPending_ = false;
    std::optional<double> rewardAt_;
    int interstitials_ = 0;
    std::optional<int32_t> lastVibration_;
    std::deque<HostCall> recent_;
};

}  // namespace Engine
