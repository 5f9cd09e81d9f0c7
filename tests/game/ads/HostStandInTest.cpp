// The desktop host's on-screen stand-in: videos answered only by its buttons (or keys), the
// countdown on real time, the interstitial card and the banner strip.
#include <string>
#include <vector>
#include "engine/platform/Device.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "engine/ui/Ui.hpp"
#include "content/HostStandInContent.hpp"
#include "game/ads/HostStandIn.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
using Wyrmpath::HostStandIn;
using Wyrmpath::PeloraAdsManager;

namespace {

class HostStandInTest : public WyrmTest::EngineFixture {
protected:
    HostStandInTest() {
        rt().AddSystem(std::make_unique<InputSystem>(nullptr, 1080, 1920));
        host = NativeHostBridge::Get(rt()).hostAs<SubstituteHost>();
        host->SetVideoPolicy(VideoPolicy::Ask);
    }

    HostStandIn* StandIn() {
        if (!standIn) {
            standIn = Wyrmpath::Content::InstallHostStandIn(rt());
            Frames(1);
        }
        return standIn;
    }
    void ShowVideo() {
        PeloraAdsManager::ShowVideo([this] { ++rewards; }, [this] { ++failures; });
        Frames(1);
    }
    GameObject* Find(const std::string& path) { return UiPath::Find(rt(), path); }
    // A tap through the event system, as a player's (a covered or locked button does not fire).
    Vector2 Centre(const std::string& path) {
        GameObject* g = Find(path);
        EXPECT_NE(g, nullptr) << path;
        if (!g) return {-1.f, -1.f};
        Vector3 c = dynamic_cast<RectTransform*>(g->transform())->WorldCenter();
        return {c.x, c.y};
    }
    void TapAt(Vector2 p) {
        EventSystem::Get(rt()).Click(p);
        Frames(1);
    }
    void Tap(const std::string& path) { TapAt(Centre(path)); }
    void Key(KeyCode key) {
        Input::InjectKey(key, true);
        Frames(1);
        Input::InjectKey(key, false);
        Frames(1);
    }
    bool Shown(const std::string& path) {
        GameObject* g = Find(path);
        return g && g->activeInHierarchy();
    }

    SubstituteHost* host = nullptr;
    HostStandIn* standIn = nullptr;
    int rewards = 0, failures = 0;
};

TEST_F(HostStandInTest, AskPolicyShowsTheVideoAndLeavesTheAnswerToThePlayer) {
    StandIn();
    EXPECT_FALSE(Shown("HostStandIn/Video"));
    ShowVideo();
    EXPECT_TRUE(standIn->videoShown());
    EXPECT_TRUE(Shown("HostStandIn/Video/BtnEvent_TakeReward"));
    EXPECT_TRUE(Shown("HostStandIn/Video/BtnEvent_CloseVideo"));
    // Drawn over every other canvas, and it takes the taps meant for what lies below.
    EXPECT_EQ(UiSystem::Get(rt()).Canvases().back()->gameObject()->name(), "HostStandIn");
    Graphic* hit = UiSystem::Get(rt()).Raycast({540.f, 960.f});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(UiPath::Of(hit->gameObject()).rfind("HostStandIn/Video", 0), 0u) << UiPath::Of(hit->gameObject());

    Seconds(20);
    EXPECT_EQ(rewards + failures, 0) << "no answer comes without the player";
    EXPECT_TRUE(host->videoPending());
    EXPECT_TRUE(standIn->videoShown());
}

TEST_F(HostStandInTest, CountdownRunsOnRealTimeWhileTheGameIsFrozen) {
    StandIn();
    Time::SetTimeScale(0.f);
    double gameTime = Time::time();
    ShowVideo();
    EXPECT_NEAR(standIn->videoSecondsLeft(), HostStandIn::kVideoSeconds, 0.2);
    auto* take = Find("BtnEvent_TakeReward")->GetComponent<Button>();
    EXPECT_FALSE(take->interactable);
    Tap("BtnEvent_TakeReward");
    EXPECT_EQ(rewards, 0) << "the reward is locked while the video runs";
    EXPECT_TRUE(standIn->videoShown());

    Seconds(1.5);
    EXPECT_GT(standIn->videoSecondsLeft(), 0.5);
    EXPECT_LT(standIn->videoSecondsLeft(), 2.5);
    EXPECT_FALSE(standIn->rewardTakeable());
    Seconds(2.0);
    EXPECT_TRUE(standIn->rewardTakeable());
    EXPECT_TRUE(take->interactable);
    EXPECT_EQ(Time::time(), gameTime) << "game time stood still throughout";
    Tap("BtnEvent_TakeReward");
    EXPECT_EQ(rewards, 1);
}

struct AnswerCase {
    const char* name;
    const char* button;
    double waitFirst;  // real seconds before the tap
    int rewards, failures;
};

TEST_F(HostStandInTest, EachButtonSendsItsAnswerOnceAndClosesTheVideo) {
    const AnswerCase cases[] = {
        {"take after the countdown", "BtnEvent_TakeReward", HostStandIn::kVideoSeconds + 0.2, 1, 0},
        {"close at once", "BtnEvent_CloseVideo", 0.0, 0, 1},
        {"close after the countdown", "BtnEvent_CloseVideo", HostStandIn::kVideoSeconds + 0.2, 0, 1},
    };
    StandIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rewards = failures = 0;
        ShowVideo();
        Seconds(c.waitFirst);
        Vector2 at = Centre(std::string("HostStandIn/Video/") + c.button);
        TapAt(at);
        EXPECT_FALSE(standIn->videoShown());
        EXPECT_FALSE(Shown("HostStandIn/Video"));
        EXPECT_FALSE(host->videoPending());
        // The same spot again, and the keys' way in code: nothing more is sent.
        TapAt(at);
        standIn->TakeReward();
        standIn->CloseVideo();
        Frames(2);
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(failures, c.failures);
    }
}

TEST_F(HostStandInTest, ASecondVideoReplacesTheShownOneWithoutPayingTwice) {
    StandIn();
    int first = 0;
    PeloraAdsManager::ShowVideo([&first] { ++first; }, nullptr);
    Frames(1);
    Seconds(2.0);
    ShowVideo();
    EXPECT_TRUE(standIn->videoShown());
    EXPECT_GT(standIn->videoSecondsLeft(), HostStandIn::kVideoSeconds - 0.2) << "the countdown starts again";
    Seconds(HostStandIn::kVideoSeconds + 0.2);
    log_.Clear();
    Vector2 at = Centre("BtnEvent_TakeReward");
    TapAt(at);
    TapAt(at);
    Frames(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(log_.Count("host answer: PeloraAdsManager.VideoRewardCallBack(\"\")"), 1);
}

TEST_F(HostStandInTest, AHostThatAnswersItselfIsShownCountingDownToItsAnswer) {
    host->SetVideoPolicy(VideoPolicy::Reward);
    host->SetRewardDelay(1.0);
    StandIn();
    ShowVideo();
    EXPECT_TRUE(standIn->videoShown());
    EXPECT_NEAR(standIn->videoSecondsLeft(), 1.0, 0.1);
    Seconds(1.5);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(standIn->videoShown());
}

TEST_F(HostStandInTest, InterstitialCardCoversTheGameUntilClosed) {
    StandIn();
    PeloraAdsManager::ShowChaPing();
    PeloraAdsManager::ShowChaPing();
    Frames(1);
    EXPECT_TRUE(standIn->interstitialShown());
    EXPECT_TRUE(Shown("HostStandIn/Interstitial/Card/BtnEvent_CloseInterstitial"));
    Tap("BtnEvent_CloseInterstitial");
    EXPECT_FALSE(standIn->interstitialShown()) << "one card for calls made together";
    PeloraAdsManager::ShowChaPing();
    Frames(1);
    EXPECT_TRUE(standIn->interstitialShown());
}

TEST_F(HostStandInTest, BannerStripFollowsTheHostsBanner) {
    struct Step {
        std::function<void()> call;
        bool shown;
        const char* text;  // nullptr: not looked at
    };
    const Step steps[] = {
        {[] {}, false, nullptr},
        {[] { PeloraAdsManager::ShowBanner(0); }, true, "Banner advert"},
        {[] { PeloraAdsManager::CloseBanner(0); }, false, nullptr},
        {[] { PeloraAdsManager::ShowBanner(100); }, true, "Banner advert  #100"},
        {[] { PeloraAdsManager::ShowBanner(100); }, true, "Banner advert  #100"},
        {[] { PeloraAdsManager::CloseBanner(100); }, false, nullptr},
    };
    StandIn();
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        s.call();
        Frames(1);
        EXPECT_EQ(standIn->bannerShown(), s.shown);
        EXPECT_EQ(Shown("HostStandIn/Banner/Strip"), s.shown);
        if (s.text) {
            EXPECT_EQ(Find("HostStandIn/Banner/Strip/Text")->GetComponent<Text>()->text, s.text);
        }
    }
    // The strip shows the banner's place; it does not take the game's taps there.
    PeloraAdsManager::ShowBanner(0);
    Frames(1);
    Graphic* hit = UiSystem::Get(rt()).Raycast({540.f, 40.f});
    EXPECT_TRUE(!hit || UiPath::Of(hit->gameObject()).rfind("HostStandIn", 0) != 0);
}

TEST_F(HostStandInTest, KeysSendTheHostsMessagesByHand) {
    StandIn();
    ShowVideo();
    Key(KeyCode::R);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(standIn->videoShown());

    ShowVideo();
    Key(KeyCode::F);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(standIn->videoShown());

    Key(KeyCode::C);
    EXPECT_EQ(*PeloraAdsManager::ChannelName, HostStandIn::kChannel);
}

TEST_F(HostStandInTest, LabelsFollowTheDeviceLanguage) {
    struct LangCase {
        SystemLanguage lang;
        const char* take;
        const char* waiting;
        const char* close;
    };
    const LangCase cases[] = {
        {SystemLanguage::English, "Take reward", "Reward in 3 s", "Close without reward"},
        {SystemLanguage::ChineseSimplified, "领取奖励", "3 秒后可领取", "关闭，不要奖励"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Device::LanguageName(c.lang));
        // Labels are chosen when the stand-in is built, as a run's would be.
        Device::Get(rt()).SetLanguageOverride(c.lang);
        if (standIn) {
            Destroy(standIn->gameObject());
            standIn = nullptr;
            Frames(1);
        }
        StandIn();
        ShowVideo();
        Text* label = Find("BtnEvent_TakeReward/Face/Label")->GetComponent<Text>();
        EXPECT_EQ(label->text, c.waiting);
        EXPECT_EQ(Find("BtnEvent_CloseVideo/Face/Label")->GetComponent<Text>()->text, c.close);
        Seconds(HostStandIn::kVideoSeconds + 0.2);
        EXPECT_EQ(label->text, c.take);
        Tap("BtnEvent_CloseVideo");
    }
}

}  // namespace
