#include "engine/platform/NativeHostSubstitute.hpp"
#include <algorithm>
#include <stdexcept>
#include "engine/core/Log.hpp"

namespace Engine {

namespace {
constexpr const char* kRewarded = "VideoRewardCallBack";
constexpr const char* kFailed = "VideoRewardFail";

int32_t FirstInt(const HostArgs& args) {
    for (const auto& a : args)
        if (const auto* n = std::get_if<int32_t>(&a)) return *n;
    return 0;
}
}  // namespace

const char* ToString(VideoPolicy p) {
    switch (p) {
        case VideoPolicy::Reward: return "reward";
        case VideoPolicy::Fail: return "fail";
        case VideoPolicy::Silent: return "silent";
        case VideoPolicy::Scripted: return "scripted";
    }
    return "?";
}

std::optional<VideoPolicy> ParseVideoPolicy(std::string_view text) {
    for (auto p : {VideoPolicy::Reward, VideoPolicy::Fail, VideoPolicy::Silent})
        if (text == ToString(p)) return p;
    return std::nullopt;
}

SubstituteHost::SubstituteHost(Runtime& rt, std::string receiver) : runtime_(rt), receiver_(std::move(receiver)) {}

double SubstituteHost::Now() const { return runtime_.time().unscaledTime; }

void SubstituteHost::SetVideoPolicy(VideoPolicy p) {
    policy_ = p;
    if (p != VideoPolicy::Scripted) script_.clear();
}

void SubstituteHost::ScriptVideoAnswers(std::vector<VideoPolicy> answers) {
    for (auto a : answers)
        if (a == VideoPolicy::Scripted) throw std::invalid_argument("a scripted video answer is reward, fail or silent");
    policy_ = VideoPolicy::Scripted;
    script_.assign(answers.begin(), answers.end());
}

std::optional<double> SubstituteHost::videoSecondsLeft() const {
    if (!videoPending_ || !rewardAt_) return std::nullopt;
    return std::max(0.0, *rewardAt_ - Now());
}

void SubstituteHost::Call(const std::string& method, const HostArgs& args) {
    Log::Message("host: " + FormatHostCall(method, args));
    recent_.push_back({method, args, Now()});
    while (recent_.size() > kRecentCalls) recent_.pop_front();

    if (method == "ShowBanner") {
        bannerVisible_ = true;
        bannerNumber_ = FirstInt(args);
    } else if (method == "VisableBanner") {
        bannerVisible_ = false;
        bannerNumber_ = FirstInt(args);
    } else if (method == "ShowChaPing") {
        ++interstitials_;
    } else if (method == "ShowVideo") {
        VideoPolicy answer = policy_;
        if (answer == VideoPolicy::Scripted) {
            answer = script_.empty() ? VideoPolicy::Silent : script_.front();
            if (!script_.empty()) script_.pop_front();
        }
        StartVideo(answer);
    } else if (method == "createVibrator") {
        lastVibration_ = FirstInt(args);
    } else if (method == "OutGame") {
        runtime_.RequestQuit(0);
    } else if (method != "MoreGame") {
        Log::Warning("host: no method named '" + method + "'");
    }
}

void SubstituteHost::StartVideo(VideoPolicy answer) {
    // A new video replaces the one still pending, as a real player would.
    videoPending_ = true;
    rewardAt_.reset();
    if (answer == VideoPolicy::Reward) rewardAt_ = Now() + rewardDelay_;
    if (answer == VideoPolicy::Fail) Respond(kFailed);
}

void SubstituteHost::Poll() {
    if (videoPending_ && rewardAt_ && Now() + 1e-9 >= *rewardAt_) Respond(kRewarded);
}

void SubstituteHost::Respond(const std::string& message, const std::string& arg, const std::string& object) {
    const std::string& target = object.empty() ? receiver_ : object;
    Log::Message("host answer: " + target + "." + FormatHostCall(message, {arg}));
    if (message == kRewarded || message == kFailed) {
        videoPending_ = false;
        rewardAt_.reset();
    }
    runtime_.PostMessage(target, message, arg);
}

}  // namespace Engine
