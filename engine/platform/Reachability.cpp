#include "engine/platform/Reachability.hpp"
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Engine {

const char* ToString(NetworkReachability v) {
    switch (v) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return "?";
}

std::optional<NetworkReachability> ParseReachability(const std::string& text) {
    for (auto v : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                   NetworkReachability::ReachableViaLocalAreaNetwork})
        if (text == ToString(v)) return v;
    if (text == "none") return NetworkReachability::NotReachable;
    if (text == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
    if (text == "lan") return NetworkReachability::ReachableViaLocalAreaNetwork;
    return std::nullopt;
}

namespace {

// Link-local and unspecified addresses reach no further than the wire.
bool Routable(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        uint32_t a = ntohl(v4.s_addr);
        return a != 0 && (a >> 24) != 127 && (a >> 16) != 0xA9FE;  // 169.254/16
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1)
        return !IN6_IS_ADDR_LINKLOCAL(&v6) && !IN6_IS_ADDR_UNSPECIFIED(&v6) && !IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// Interface names that cellular modems take on Linux and on phones.
bool CarrierName(const std::string& name) {
    for (const char* prefix : {"rmnet", "wwan", "ccmni", "pdp", "ppp", "rev_rmnet", "v4-rmnet"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

NetworkReachability Reachability::Classify(const std::vector<InterfaceAddress>& interfaces) {
    bool carrier = false;
    for (const auto& i : interfaces) {
        if (!i.up || i.loopback || !Routable(i.address)) continue;
        if (!CarrierName(i.name)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::vector<InterfaceAddress> Reachability::SystemInterfaces() {
    std::vector<InterfaceAddress> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        InterfaceAddress a;
        a.name = i->ifa_name ? i->ifa_name : "";
        a.up = (i->ifa_flags & IFF_UP) != 0;
        a.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        char text[INET6_ADDRSTRLEN] = {};
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        else if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(i->ifa_addr)->sin6_addr, text, sizeof text);
        a.address = text;
        out.push_back(std::move(a));
    }
    freeifaddrs(list);
    return out;
}

Reachability& Reachability::Get(Runtime& rt) {
    if (auto* r = rt.GetSystem<Reachability>()) return *r;
    return *rt.AddSystem(std::make_unique<Reachability>(rt));
}

NetworkReachability Reachability::InternetReachability() { return Get(Runtime::Current()).Read(); }

void Reachability::SetProbe(Probe probe) {
    probe_ = std::move(probe);
    readFrame_ = -1;
    systemReadAt_ = -1.0;
}

void Reachability::SetHostSource(HostSource source) {
    hostSource_ = std::move(source);
    readFrame_ = -1;
}

NetworkReachability Reachability::Read() {
    if (forced_) return *forced_;
    int64_t frame = runtime_.time().frameCount;
    if (frame == readFrame_) return cached_;
    if (std::optional<NetworkReachability> fromHost = hostSource_ ? hostSource_() : std::nullopt) {
        cached_ = *fromHost;
    } else if (probe_) {
        cached_ = Classify(probe_());
    } else {
        const double now = runtime_.time().unscaledTime;
        if (systemReadAt_ >= 0.0 && now >= systemReadAt_ && now - systemReadAt_ < kSystemReadPeriod) return cached_;
        cached_ = Classify(SystemInterfaces());
        systemReadAt_ = now;
    }
    readFrame_ = frame;
    return cached_;
}

}  // namespace Engine
