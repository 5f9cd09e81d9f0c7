#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "engine/core/Core.hpp"
#include "engine/platform/NativeHost.hpp"

namespace Wyrmpath {

// The game's only gateway to the platform host: each request becomes a call of a named host
// method, and the host's answers come back as messages to the object "PeloraAdsManager".
class PeloraAdsManager : public Engine::Component {
public:
    using Callback = std::function<void()>;

    const std::string sdkVer = "v1.2.3";
    // The distribution channel the host reported; "debug" until it reports one.
    static Engine::RuntimeLocal<std::string> ChannelName;

    // The bridge in the scene; one is created (surviving scene loads) when there is none.
    static PeloraAdsManager* Instance();

    // Calls the host method with the arguments in order; fire and forget.
    static void CallAndroid(const std::string& method, const Engine::HostArgs& param);

    static void ShowBanner(int32_t num);
    static void CloseBanner(int32_t num);
    static void ShowChaPing();
    // Arms both video slots (replacing what was pending), then asks the host for a video.
    static void ShowVideo(Callback actionSuccess, Callback actionFail);
    // The host's more-games page.
    static void MoreGame();
    void Quit();
    void CreateVibrator(int32_t times);

    // Host messages.
    void VideoRewardCallBack(const std::string& arg);
    void VideoRewardFail(const std::string& arg);
    void SendChannelInfo(const std::string& arg);

    // Registers the host messages; the first component becomes the instance.
    void Awake() override;
    void OnDestroy() override;

    // Whether a video callback is armed (for dumps and tests).
    static bool VideoCallBackArmed() { return static_cast<bool>(*VideoCallBack); }
    static bool VideoFailArmed() { return static_cast<bool>(*VideoFail); }

private:
    static Engine::RuntimeLocal<Engine::Ref<PeloraAdsManager>> _instance;
    static Engine::RuntimeLocal<Callback> VideoCallBack;
    static Engine::RuntimeLocal<Callback> VideoFail;
};

}  // namespace Wyrmpath
