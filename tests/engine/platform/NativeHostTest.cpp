#include <string>
#include <vector>
#include "engine/core/Automation.hpp"
#include "engine/platform/HostAutomation.hpp"
#include "engine/platform/NativeHost.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "engine/platform/Reachability.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

namespace {

struct Received {
    std::string message, arg;
    double at;  // unscaled time of delivery
    bool operator==(const Received& o) const { return message == o.message && arg == o.arg; }
};

struct HostListener : Component {
    std::vector<Received> got;
    void Awake() override {
        for (const char* m : {"VideoRewardCallBack", "VideoRewardFail", "SendChannelInfo", "Ping"})
            RegisterMessage(m, [this, name = std::string(m)](const std::string& arg) {
                got.push_back({name, arg, Time::unscaledTime()});
            });
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& r : got) out.push_back(r.message);
        return out;
    }
};

class NativeHostTest : public EngineFixture {
protected:
    NativeHostTest() {
        listener = Make(kHostReceiver)->AddComponent<HostListener>();
        host = NativeHostBridge::Get(rt()).hostAs<SubstituteHost>();
    }
    void ShowVideo() { NativeHostBridge::Get(rt()).Call("ShowVideo"); }

    HostListener* listener = nullptr;
    SubstituteHost* host = nullptr;
};

TEST(FormatHostCall, WritesEachArgumentKindAsTheLogShowsIt) {
    const std::pair<HostArgs, const char*> cases[] = {
        {{}, "f()"},
        {{-3}, "f(-3)"},
        {{true, false}, "f(true, false)"},
        {{"say \"hi\" \\"}, "f(\"say \\\"hi\\\" \\\\\")"},  // a literal stays text, never a boolean
        {{"x", 2, true}, "f(\"x\", 2, true)"},
    };
    for (const auto& [args, text] : cases) EXPECT_EQ(FormatHostCall("f", args), text);
}

TEST_F(NativeHostTest, DesktopAndHeadlessRunsGetTheSubstituteHost) {
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->videoPolicy(), VideoPolicy::Reward);
    EXPECT_EQ(host->receiver(), "PeloraAdsManager");
}

struct PolicyCase {
    VideoPolicy policy;
    std::vector<std::string> answers;  // after 2 s
    double notBefore;                  // unscaled seconds after the call
};

TEST_F(NativeHostTest, EachPolicyAnswersAVideoByAQueuedMessage) {
    const PolicyCase cases[] = {
        {VideoPolicy::Reward, {"VideoRewardCallBack"}, 0.5},
        {VideoPolicy::Fail, {"VideoRewardFail"}, 0.0},
        {VideoPolicy::Silent, {}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.policy));
        listener->got.clear();
        host->SetVideoPolicy(c.policy);
        host->SetRewardDelay(0.5);
        // Real time, not game time: a frozen game still gets its reward.
        Time::SetTimeScale(0.f);
        double calledAt = Time::unscaledTime();
        ShowVideo();
        EXPECT_TRUE(host->videoPending() || c.policy == VideoPolicy::Fail);
        EXPECT_TRUE(listener->got.empty()) << "answers are queued, never delivered inside the call";
        Seconds(2);
        EXPECT_EQ(listener->Names(), c.answers);
        for (auto& r : listener->got) {
            EXPECT_GE(r.at + 1e-9, calledAt + c.notBefore);
            EXPECT_GT(r.at, calledAt);
            EXPECT_LE(r.at, calledAt + c.notBefore + 0.1);
        }
        EXPECT_EQ(host->videoPending(), c.policy == VideoPolicy::Silent);
        Time::SetTimeScale(1.f);
        host->Respond("VideoRewardFail");  // ends a silent video before the next case
        Frames(1);
    }
}

TEST_F(NativeHostTest, ScriptedAnswersAreTakenOnePerVideoThenSilence) {
    host->ScriptVideoAnswers({VideoPolicy::Fail, VideoPolicy::Reward, VideoPolicy::Silent});
    host->SetRewardDelay(0.2);
    for (int i = 0; i < 4; ++i) {
        ShowVideo();
        Seconds(1);
    }
    EXPECT_EQ(listener->Names(), (std::vector<std::string>{"VideoRewardFail", "VideoRewardCallBack"}));
    EXPECT_TRUE(host->videoPending());
    EXPECT_EQ(host->scriptedAnswersLeft(), 0u);
    EXPECT_THROW(host->ScriptVideoAnswers({VideoPolicy::Scripted}), std::invalid_argument);
}

TEST_F(NativeHostTest, ANewVideoReplacesThePendingOneAndIsRewardedOnce) {
    host->SetRewardDelay(1.0);
    ShowVideo();
    Seconds(0.5);
    ASSERT_TRUE(listener->got.empty());
    EXPECT_NEAR(*host->videoSecondsLeft(), 0.5, 0.05);
    ShowVideo();
    Seconds(3);
    ASSERT_EQ(listener->Names(), (std::vector<std::string>{"VideoRewardCallBack"}));
    EXPECT_GE(listener->got[0].at + 1e-9, 1.5);
    EXPECT_FALSE(host->videoSecondsLeft().has_value());
}

TEST_F(NativeHostTest, CallsAreLoggedWithTheirArgumentsAndShapeTheHostState) {
    auto& bridge = NativeHostBridge::Get(rt());
    bridge.Call("ShowBanner", {100});
    EXPECT_TRUE(host->bannerVisible());
    EXPECT_EQ(host->bannerNumber(), 100);
    bridge.Call("VisableBanner", {0});
    EXPECT_FALSE(host->bannerVisible());
    bridge.Call("ShowChaPing");
    bridge.Call("createVibrator", {30});
    bridge.Call("MoreGame");
    bridge.Call("Unheard", {std::string("a\"b"), -2});
    EXPECT_EQ(host->interstitialCount(), 1);
    EXPECT_EQ(host->lastVibration(), 30);
    EXPECT_FALSE(rt().quitRequested());
    bridge.Call("OutGame", {1});
    EXPECT_TRUE(rt().quitRequested());

    for (const char* line :
         {"host: ShowBanner(100)", "host: VisableBanner(0)", "host: ShowChaPing()", "host: createVibrator(30)",
          "host: MoreGame()", "host: Unheard(\"a\\\"b\", -2)", "host: OutGame(1)"})
        EXPECT_EQ(log_.Count(line), 1) << line;
    EXPECT_TRUE(log_.Contains("no method named 'Unheard'"));

    std::vector<std::string> methods;
    for (auto& c : host->recentCalls()) methods.push_back(c.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"ShowBanner", "VisableBanner", "ShowChaPing", "createVibrator",
                                                 "MoreGame", "Unheard", "OutGame"}));
    EXPECT_EQ(host->recentCalls().front().args, (HostArgs{100}));
    EXPECT_TRUE(listener->got.empty());
}

TEST_F(NativeHostTest, RespondSendsAnyMessageAndAVideoAnswerEndsThePendingVideo) {
    host->SetVideoPolicy(VideoPolicy::Silent);
    ShowVideo();
    host->Respond("SendChannelInfo", "store");
    host->Respond("VideoRewardCallBack");
    EXPECT_FALSE(host->videoPending());
    EXPECT_TRUE(listener->got.empty());
    Frames(1);
    EXPECT_EQ(listener->got, (std::vector<Received>{{"SendChannelInfo", "store", 0}, {"VideoRewardCallBack", "", 0}}));
}

class HostScriptTest : public NativeHostTest {
protected:
    HostScriptTest() {
        automation = rt().AddSystem(std::make_unique<Automation>());
        RegisterHostAutomation(rt(), *automation);
        other = Make("Other")->AddComponent<HostListener>();
    }
    Automation* automation = nullptr;
    HostListener* other = nullptr;
};

TEST_F(HostScriptTest, StepsSetThePolicyAndSendMessagesToTheReceiverOrANamedObject) {
    automation->LoadScript(Json::parse(R"([
        {"at": 0, "hostPolicy": "fail"},
        {"at": 0.5, "host": "SendChannelInfo", "arg": "scripted"},
        {"at": 0.5, "host": "Ping", "arg": "p", "object": "Other"},
        {"at": 1, "host": "VideoRewardCallBack"}
    ])"));
    Frames(1);
    EXPECT_EQ(host->videoPolicy(), VideoPolicy::Fail);
    ShowVideo();
    Seconds(1.5);
    EXPECT_EQ(listener->got, (std::vector<Received>{{"VideoRewardFail", "", 0},
                                                    {"SendChannelInfo", "scripted", 0},
                                                    {"VideoRewardCallBack", "", 0}}));
    EXPECT_EQ(other->got, (std::vector<Received>{{"Ping", "p", 0}}));

    Json dump = automation->Dump()["host"];
    EXPECT_EQ(dump["policy"], "fail");
    EXPECT_EQ(dump["calls"][0]["method"], "ShowVideo");
    EXPECT_FALSE(log_.HasErrors());
}

TEST_F(HostScriptTest, ReachabilityStepsForceAndReleaseTheNetworkState) {
    Reachability::Get(rt()).SetProbe([] { return std::vector<InterfaceAddress>{{"eth0", true, false, "192.0.2.2"}}; });
    automation->LoadScript(Json::parse(R"([
        {"at": 1, "reachability": "none"},
        {"at": 2, "reachability": "carrier"},
        {"at": 3, "reachability": "system"}
    ])"));
    std::vector<NetworkReachability> seen;
    for (double t : {0.5, 1.0, 1.0, 1.0}) {
        Seconds(t);
        seen.push_back(Reachability::InternetReachability());
    }
    using R = NetworkReachability;
    EXPECT_EQ(seen, (std::vector<R>{R::ReachableViaLocalAreaNetwork, R::NotReachable, R::ReachableViaCarrierDataNetwork,
                                    R::ReachableViaLocalAreaNetwork}));
}

TEST_F(HostScriptTest, BadStepsAreReportedAndChangeNothing) {
    automation->LoadScript(Json::parse(R"([
        {"at": 0, "reachability": "maybe"},
        {"at": 0, "hostPolicy": "always"},
        {"at": 0, "host": 3},
        {"at": 0, "host": "Ping", "arg": 4}
    ])"));
    Frames(2);
    EXPECT_EQ(host->videoPolicy(), VideoPolicy::Reward);
    EXPECT_TRUE(log_.Contains("'always' is not reward, fail, silent or ask"));
    EXPECT_TRUE(log_.Contains("'maybe' is not none, carrier, lan or system"));
    EXPECT_FALSE(Reachability::Get(rt()).forced().has_value());
    EXPECT_TRUE(log_.Contains("field 'host' must be a string"));
    EXPECT_TRUE(log_.Contains("field 'arg' must be a string"));
    EXPECT_TRUE(listener->got.empty());
    EXPECT_THROW(automation->LoadScript(Json::parse(R"([{"at": 0, "host": "Ping", "colour": 1}])")), ScriptError);
}

}  // namespace
