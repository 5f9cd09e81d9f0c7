// The native bridge's requests and host messages, and the connectivity watcher.
#include <string>
#include <vector>
#include "content/MainScene.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "engine/platform/Reachability.hpp"
#include "game/ads/AppNetwork.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PeloraTest.hpp"
#include "support/EngineFixture.hpp"
#include "toolkit/CommTools.hpp"

using namespace Engine;
using Wyrmpath::PeloraAdsManager;

namespace {

class NativeBridgeTest : public WyrmTest::EngineFixture {
protected:
    NativeBridgeTest() {
        host = NativeHostBridge::Get(rt()).hostAs<SubstituteHost>();
        host->SetVideoPolicy(VideoPolicy::Silent);
    }
    void Send(const std::string& message, const std::string& arg = "") {
        rt().PostMessage("PeloraAdsManager", message, arg);
        Frames(1);
    }
    int BridgeObjects() const {
        int n = 0;
        for (auto& r : runtime_->scene().roots()) n += r->name() == "PeloraAdsManager";
        return n;
    }
    SubstituteHost* host = nullptr;
};

struct RequestCase {
    const char* name;
    std::function<void()> request;
    const char* logLine;  // nullptr: none expected
    std::string method;
    HostArgs args;
};

TEST_F(NativeBridgeTest, RequestsCallTheirHostMethodsWithTheirLogLines) {
    const std::vector<RequestCase> cases = {
        {"banner", [] { PeloraAdsManager::ShowBanner(0); }, "横幅展示...........0", "ShowBanner", {0}},
        {"privacy banner", [] { PeloraAdsManager::ShowBanner(100); }, "横幅展示...........100", "ShowBanner", {100}},
        {"close banner", [] { PeloraAdsManager::CloseBanner(0); }, "横幅关闭...........0", "VisableBanner", {0}},
        {"interstitial", [] { PeloraAdsManager::ShowChaPing(); }, "插屏...........", "ShowChaPing", {}},
        {"video", [] { PeloraAdsManager::ShowVideo(nullptr, nullptr); }, "视频...........", "ShowVideo", {}},
        {"quit", [] { PeloraAdsManager::Instance()->Quit(); }, nullptr, "OutGame", {1}},
        {"vibrator", [] { PeloraAdsManager::Instance()->CreateVibrator(30); }, nullptr, "createVibrator", {30}},
        {"generic call",
         [] {
             TarnTools::CommTools::ExecuteJavaFunc("Share", {std::string("x"), 2});
         },
         "call android Share",
         "Share",
         {std::string("x"), 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        size_t before = host->recentCalls().size();
        c.request();
        ASSERT_EQ(host->recentCalls().size(), before + 1);
        EXPECT_EQ(host->recentCalls().back().method, c.method);
        EXPECT_EQ(host->recentCalls().back().args, c.args);
        if (c.logLine) {
            EXPECT_EQ(log_.Count(c.logLine), 1);
        }
    }
}

TEST_F(NativeBridgeTest, FirstRequestCreatesTheReceiverThatSurvivesLoads) {
    TarnTools::CommTools::ExecuteJavaFunc("Ping", {});
    EXPECT_EQ(BridgeObjects(), 0) << "the generic call does not touch the instance";
    PeloraAdsManager::ShowChaPing();
    ASSERT_EQ(BridgeObjects(), 1);
    GameObject* go = GameObject::Find("PeloraAdsManager");
    EXPECT_TRUE(go->dontDestroyOnLoad());
    EXPECT_EQ(PeloraAdsManager::Instance(), go->GetComponent<PeloraAdsManager>());
    PeloraAdsManager::ShowBanner(0);
    EXPECT_EQ(BridgeObjects(), 1);
}

TEST_F(NativeBridgeTest, InstanceTakesTheBridgeAlreadyInTheScene) {
    PeloraAdsManager* placed = nullptr;
    Wyrmpath::Content::SpawnWired("PeloraAdsManager",
                                  [&](GameObject& go) { placed = go.AddComponent<PeloraAdsManager>(); });
    EXPECT_EQ(PeloraAdsManager::Instance(), placed);
    EXPECT_EQ(BridgeObjects(), 1);
}

// Steps: 'a' ShowVideo(a, none), 'b' ShowVideo(b, none), 'c' ShowVideo(a, f),
// 'S' the host's reward message, 'F' its failure message.
struct VideoCase {
    const char* steps;
    int a, b, f;
};

TEST_F(NativeBridgeTest, VideoCallbacksFollowTheirSlots) {
    const std::vector<VideoCase> cases = {
        {"aS", 1, 0, 0},  {"aSS", 1, 0, 0}, {"aFS", 1, 0, 0}, {"abS", 0, 1, 0}, {"cF", 0, 0, 1},
        {"cFF", 0, 0, 1}, {"cSF", 1, 0, 1}, {"S", 0, 0, 0},   {"cbF", 0, 0, 0}, {"aSbS", 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        int a = 0, b = 0, f = 0;
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
                case 'a': PeloraAdsManager::ShowVideo([&] { ++a; }, nullptr); break;
                case 'b': PeloraAdsManager::ShowVideo([&] { ++b; }, nullptr); break;
                case 'c': PeloraAdsManager::ShowVideo([&] { ++a; }, [&] { ++f; }); break;
                case 'S': Send("VideoRewardCallBack", "any"); break;
                case 'F': Send("VideoRewardFail"); break;
            }
        }
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(f, c.f);
        // Disarm what a case left pending.
        PeloraAdsManager::ShowVideo(nullptr, nullptr);
    }
}

TEST_F(NativeBridgeTest, RewardCallbackMayAskForTheNextVideo) {
    int first = 0, second = 0;
    PeloraAdsManager::ShowVideo(
        [&] {
            ++first;
            PeloraAdsManager::ShowVideo([&] { ++second; }, nullptr);
        },
        nullptr);
    Send("VideoRewardCallBack");
    Send("VideoRewardCallBack");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(NativeBridgeTest, SubstituteHostRewardReachesTheCallback) {
    host->SetVideoPolicy(VideoPolicy::Reward);
    int paid = 0;
    PeloraAdsManager::ShowVideo([&] { ++paid; }, nullptr);
    Seconds(host->rewardDelay() + 0.5);
    EXPECT_EQ(paid, 1);
}

TEST_F(NativeBridgeTest, ChannelInfoReplacesDebug) {
    PeloraAdsManager::Instance();
    EXPECT_EQ(*PeloraAdsManager::ChannelName, "debug");
    Send("SendChannelInfo", "shelf-7");
    EXPECT_EQ(*PeloraAdsManager::ChannelName, "shelf-7");
    EXPECT_FALSE(PeloraAdsManager::VideoCallBackArmed());
}

TEST_F(NativeBridgeTest, DebugPanelVideoLogsTheReward) {
    Wyrmpath::PeloraTest* panel = nullptr;
    Wyrmpath::Content::SpawnWired("PeloraTest", [&](GameObject& go) { panel = go.AddComponent<Wyrmpath::PeloraTest>(); });
    panel->BtnEvent_ShowVideo();
    Send("VideoRewardCallBack");
    EXPECT_EQ(log_.Count("获取视频奖励"), 1);
}

class AppNetworkTest : public WyrmTest::EngineFixture {
protected:
    Wyrmpath::AppNetwork* MakeWatcher() {
        popup = Make("NoNetworkPopup");
        Wyrmpath::AppNetwork* w = nullptr;
        Wyrmpath::Content::SpawnWired("AppNetwork", [&](GameObject& go) {
            w = go.AddComponent<Wyrmpath::AppNetwork>();
            w->_Popup = popup;
        });
        return w;
    }
    Reachability& reach() { return Reachability::Get(rt()); }
    GameObject* popup = nullptr;
};

TEST_F(AppNetworkTest, OfflineFreezesAtTheFirstTickAndReachabilityReleases) {
    reach().Force(NetworkReachability::NotReachable);
    MakeWatcher();
    EXPECT_FALSE(popup->activeSelf()) << "hidden when created";
    Frames(1);  // the watcher's first frame schedules the timer
    Seconds(29.5);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_GT(log_.Count("当前没有网络！"), 1000) << "logged every frame while offline";

    Seconds(1.0);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.f);

    Seconds(60);  // frozen: the per-frame check still runs, the timer stands still
    EXPECT_TRUE(popup->activeSelf());

    reach().Force(NetworkReachability::ReachableViaLocalAreaNetwork);
    log_.Clear();
    Frames(1);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(log_.Count("当前没有网络！"), 0);
}

TEST_F(AppNetworkTest, ClosingRestoresOneWhateverTheScaleWas) {
    reach().Force(NetworkReachability::NotReachable);
    MakeWatcher();
    Time::SetTimeScale(0.5f);
    Seconds(61);  // 30 s of game time at half speed
    ASSERT_TRUE(popup->activeSelf());
    reach().Force(NetworkReachability::ReachableViaCarrierDataNetwork);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(AppNetworkTest, ReachableNeverShowsThePopup) {
    reach().Force(NetworkReachability::ReachableViaLocalAreaNetwork);
    MakeWatcher();
    Seconds(75);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(log_.Count("当前没有网络！"), 0);
}

}  // namespace
