#pragma once
// Internet reachability from the network interfaces: any interface that is up, not loopback and
// holds a routable address counts. A host that knows better (a phone's connectivity service) can
// stand in for the interfaces; a forced value (tests, offline runs) wins over both.
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "engine/core/Runtime.hpp"

namespace Engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};
const char* ToString(NetworkReachability value);
// "none", "carrier", "lan" (also the enumerator names); nullopt for anything else.
std::optional<NetworkReachability> ParseReachability(const std::string& text);

struct InterfaceAddress {
    std::string name;  // "eth0", "wlan0", "rmnet0"
    bool up = false;
    bool loopback = false;
    std::string address;  // numeric IPv4 or IPv6; empty when the entry has none
};

class Reachability final : public EngineSystem {
public:
    static Reachability& Get(Runtime& runtime);
    explicit Reachability(Runtime& runtime) : runtime_(runtime) {}
    // Of the current runtime.
    static NetworkReachability InternetReachability();

    // The forced value if any, else the host's answer, else the interfaces: the host's and a
    // probe's at most once per frame, the system's at most once per kSystemReadPeriod of unscaled
    // time (each read asks the kernel for every interface, which costs more than the rest of a frame).
    NetworkReachability Read();
    void Force(NetworkReachability value) { forced_ = value; }
    void ClearForced() { forced_.reset(); }
    std::optional<NetworkReachability> forced() const { return forced_; }

    static constexpr double kSystemReadPeriod = 0.5;

    using Probe = std::function<std::vector<InterfaceAddress>()>;
    // Replaces the interface reader (tests); an empty probe restores the system's.
    void SetProbe(Probe probe);

    // The host's view of the network; nullopt when it has none, and the interfaces decide.
    using HostSource = std::function<std::optional<NetworkReachability>()>;
    void SetHostSource(HostSource source);

    static std::vector<InterfaceAddress> SystemInterfaces();
    // A local network beats a carrier network when both are present.
    static NetworkReachability Classify(const std::vector<InterfaceAddress>& interfaces);

private:
    Runtime& runtime_;
    std::optional<NetworkReachability> forced_;
    Probe probe_;
    HostSource hostSource_;
    int64_t readFrame_ = -1;
    double systemReadAt_ = -1.0;  // unscaled time of the last system read
    NetworkReachability cached_ = NetworkReachability::NotReachable;
};

}  // namespace Engine
