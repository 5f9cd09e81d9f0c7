#include <string>
#include <vector>
#include "engine/platform/Reachability.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;
using R = NetworkReachability;

namespace {

struct ClassifyCase {
    const char* what;
    std::vector<InterfaceAddress> interfaces;
    R expected;
};

TEST(ReachabilityClassify, CountsOnlyUpNonLoopbackInterfacesWithRoutableAddresses) {
    const InterfaceAddress lo{"lo", true, true, "127.0.0.1"};
    const ClassifyCase cases[] = {
        {"nothing", {}, R::NotReachable},
        {"loopback only", {lo, {"lo", true, true, "::1"}}, R::NotReachable},
        {"wired", {lo, {"eth0", true, false, "192.0.2.2"}}, R::ReachableViaLocalAreaNetwork},
        {"wired v6", {{"eth0", true, false, "2001:db8::5"}}, R::ReachableViaLocalAreaNetwork},
        {"interface down", {{"eth0", false, false, "192.0.2.2"}}, R::NotReachable},
        {"no address", {{"wlan0", true, false, ""}}, R::NotReachable},
        {"link-local only", {{"eth0", true, false, "fe80::1"}, {"eth0", true, false, "169.254.3.4"}}, R::NotReachable},
        {"cellular", {{"rmnet0", true, false, "10.20.30.40"}}, R::ReachableViaCarrierDataNetwork},
        {"cellular and wifi",
         {{"rmnet0", true, false, "10.20.30.40"}, {"wlan0", true, false, "192.168.1.9"}},
         R::ReachableViaLocalAreaNetwork},
    };
    for (const auto& c : cases) EXPECT_EQ(Reachability::Classify(c.interfaces), c.expected) << c.what;
}

TEST(ReachabilityClassify, SystemListMarksLoopbackAsLoopback) {
    for (const auto& i : Reachability::SystemInterfaces()) {
        if (i.address == "127.0.0.1") {
            EXPECT_TRUE(i.loopback) << i.name;
        }
    }
}

TEST(ReachabilityParse, AcceptsShortAndFullNames) {
    EXPECT_EQ(ParseReachability("none"), R::NotReachable);
    EXPECT_EQ(ParseReachability("lan"), R::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(ParseReachability("ReachableViaCarrierDataNetwork"), R::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(ParseReachability("wifi"), std::nullopt);
}

class ReachabilityTest : public EngineFixture {
protected:
    ReachabilityTest() {
        Reachability::Get(rt()).SetProbe([this] { return interfaces; });
    }
    std::vector<InterfaceAddress> interfaces{{"eth0", true, false, "192.0.2.2"}};
};

TEST_F(ReachabilityTest, ForcedValueWinsUntilCleared) {
    auto& r = Reachability::Get(rt());
    EXPECT_EQ(Reachability::InternetReachability(), R::ReachableViaLocalAreaNetwork);
    r.Force(R::NotReachable);
    EXPECT_EQ(Reachability::InternetReachability(), R::NotReachable);
    Frames(1);
    EXPECT_EQ(Reachability::InternetReachability(), R::NotReachable);
    r.ClearForced();
    EXPECT_EQ(Reachability::InternetReachability(), R::ReachableViaLocalAreaNetwork);
}

TEST_F(ReachabilityTest, InterfaceChangesAreSeenByTheNextFrame) {
    EXPECT_EQ(Reachability::InternetReachability(), R::ReachableViaLocalAreaNetwork);
    interfaces.clear();
    EXPECT_EQ(Reachability::InternetReachability(), R::ReachableViaLocalAreaNetwork);
    Frames(1);
    EXPECT_EQ(Reachability::InternetReachability(), R::NotReachable);
    interfaces.push_back({"wwan0", true, false, "10.0.0.7"});
    Frames(1);
    EXPECT_EQ(Reachability::InternetReachability(), R::ReachableViaCarrierDataNetwork);
}

TEST_F(ReachabilityTest, HostAnswerStandsInForTheInterfacesButNotForAForcedValue) {
    auto& r = Reachability::Get(rt());
    std::optional<R> host = R::ReachableViaCarrierDataNetwork;
    int asked = 0;
    r.SetHostSource([&] {
        ++asked;
        return host;
    });
    EXPECT_EQ(Reachability::InternetReachability(), R::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Reachability::InternetReachability(), R::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(asked, 1) << "asked once per frame";
    host.reset();  // the host has no answer: the interfaces decide
    Frames(1);
    EXPECT_EQ(Reachability::InternetReachability(), R::ReachableViaLocalAreaNetwork);
    host = R::NotReachable;
    r.Force(R::ReachableViaLocalAreaNetwork);
    Frames(1);
    EXPECT_EQ(Reachability::InternetReachability(), R::ReachableViaLocalAreaNetwork);
    r.ClearForced();
    EXPECT_EQ(Reachability::InternetReachability(), R::NotReachable);
}

}  // namespace
