#pragma once
// The bridge to the platform host that embeds the game. The game calls named host methods with
// integer, boolean and string arguments; the host answers later with named messages posted to an object
// by name (Runtime::PostMessage), delivered on the main thread between frames.
//
//   NativeHostBridge::Get(runtime).Call("ShowBanner", {0});
//   NativeHostBridge::Get(runtime).Call("ShowVideo");   // later: "VideoRewardCallBack" or "VideoRewardFail"
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <variant>
#include <vector>
#include "engine/core/Runtime.hpp"

namespace Engine {

using HostArg = std::variant<int32_t, bool, std::string>;
using HostArgs = std::vector<HostArg>;

// The object the host's answers are addressed to.
inline constexpr const char* kHostReceiver = "PeloraAdsManager";

// "ShowBanner(100)", "Open(\"text\", 2, true)": the form in which calls are logged.
std::string FormatHostCall(const std::string& method, const HostArgs& args);

class NativeHost {
public:
    virtual ~NativeHost() = default;
    // Fire and forget: no result, and no failure reported back.
    virtual void Call(const std::string& method, const HostArgs& args) = 0;
    // Once per frame on the main thread, before queued messages are delivered.
    virtual void Poll() {}
    // The screen's insets in pixels at the top (a notch, the status bar) and at the bottom (a
    // gesture bar) that the game keeps clear; none when the host does not say.
    virtual std::optional<std::pair<int, int>> SafeArea() { return std::nullopt; }
};

class NativeHostBridge final : public EngineSystem {
public:
    // Installs the bridge on first use: with a JniHost in an Android build, else a SubstituteHost.
    static NativeHostBridge& Get(Runtime& runtime);
    explicit NativeHostBridge(std::unique_ptr<NativeHost> host) : host_(std::move(host)) {}

    void Call(const std::string& method, const HostArgs& args = {}) { host_->Call(method, args); }
    NativeHost& host() { return *host_; }
    void SetHost(std::unique_ptr<NativeHost> host) { host_ = std::move(host); }
    template <class T>
    T* hostAs() {
        return dynamic_cast<T*>(host_.get());
    }

    void FrameBegin() override { host_->Poll(); }
    SystemOrder order() const override { return SystemOrder::Host; }

private:
    std::unique_ptr<NativeHost> host_;
};

}  // namespace Engine
