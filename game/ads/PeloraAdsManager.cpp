#include "game/ads/PeloraAdsManager.hpp"

namespace Wyrmpath {
using namespace Engine;

Engine::RuntimeLocal<std::string> PeloraAdsManager::ChannelName{"debug"};
Engine::RuntimeLocal<Engine::Ref<PeloraAdsManager>> PeloraAdsManager::_instance;
Engine::RuntimeLocal<PeloraAdsManager::Callback> PeloraAdsManager::VideoCallBack;
Engine::RuntimeLocal<PeloraAdsManager::Callback> PeloraAdsManager::VideoFail;

namespace {
// The host is looked up afresh on every call, as the bridge may be replaced between calls.
void CallHost(const std::string& method, const HostArgs& args) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return;
    NativeHostBridge::Get(*rt).Call(method, args);
}
}  // namespace

PeloraAdsManager* PeloraAdsManager::Instance() {
    if (!_instance->get()) {
        Runtime* rt = Runtime::CurrentOrNull();
        if (!rt) return nullptr;
        _instance = rt->scene().FindObjectOfType<PeloraAdsManager>();
        if (!_instance->get()) {
            GameObject* go = GameObject::Create("PeloraAdsManager");
            _instance = go->AddComponent<PeloraAdsManager>();
            go->SetDontDestroyOnLoad(true);
        }
    }
    return _instance->get();
}

void PeloraAdsManager::Awake() {
    if (!_instance->get()) _instance = this;
    RegisterMessage("VideoRewardCallBack", [this](const std::string& a) { VideoRewardCallBack(a); });
    RegisterMessage("VideoRewardFail", [this](const std::string& a) { VideoRewardFail(a); });
    RegisterMessage("SendChannelInfo", [this](const std::string& a) { SendChannelInfo(a); });
}

void PeloraAdsManager::OnDestroy() {
    if (_instance->get() != this) return;
    // The instance lives for the whole run; when it goes, so does the run's pending video, whose
    // callbacks may point at objects of that run.
    _instance->reset();
    VideoCallBack = nullptr;
    VideoFail = nullptr;
    ChannelName = "debug";
}

void PeloraAdsManager::CallAndroid(const std::string& method, const HostArgs& param) {
    // The receiver of the host's answers must exist before the host can answer.
    Instance();
    CallHost(method, param);
}

void PeloraAdsManager::ShowBanner(int32_t num) {
    Log::Message("横幅展示..........." + std::to_string(num));
    CallAndroid("ShowBanner", {num});
}

void PeloraAdsManager::CloseBanner(int32_t num) {
    Log::Message("横幅关闭..........." + std::to_string(num));
    CallAndroid("VisableBanner", {num});
}

void PeloraAdsManager::ShowChaPing() {
    Log::Message("插屏...........");
    CallAndroid("ShowChaPing", {});
}

void PeloraAdsManager::ShowVideo(Callback actionSuccess, Callback actionFail) {
    Log::Message("视频...........");
    VideoCallBack = std::move(actionSuccess);
    VideoFail = std::move(actionFail);
    CallAndroid("ShowVideo", {});
}

void PeloraAdsManager::MoreGame() { CallAndroid("MoreGame", {}); }

void PeloraAdsManager::Quit() { CallAndroid("OutGame", {int32_t{1}}); }

void PeloraAdsManager::CreateVibrator(int32_t times) { CallHost("createVibrator", {times}); }

void PeloraAdsManager::VideoRewardCallBack(const std::string&) {
    // Taken out of the slot first: the callback may ask for the next video.
    Callback cb = std::move(*VideoCallBack);
    VideoCallBack = nullptr;
    if (cb) cb();
}

void PeloraAdsManager::VideoRewardFail(const std::string&) {
    Callback cb = std::move(*VideoFail);
    VideoFail = nullptr;
    if (cb) cb();
}

void PeloraAdsManager::SendChannelInfo(const std::string& arg) { ChannelName = arg; }

}  // namespace Wyrmpath
