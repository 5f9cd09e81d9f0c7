// The plan manager's services and the ad facade.
#include <filesystem>
#include <string>
#include <vector>
#include "content/MainScene.hpp"
#include "engine/io/SettingsStore.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/audio/Audio.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/ads/PlanManager.hpp"
#include "support/GameFixture.hpp"
#include "support/LoopbackHttpServer.hpp"

using namespace Engine;
using Wyrmpath::AdsManager;

namespace {

// A picture that the button services switch on and off.
class TestImage : public Component {};

// A popup that records its hiding.
class TestPopup : public RewardPopup {
public:
    std::vector<std::string>* order = nullptr;
    void HidePopup() override {
        order->push_back(name());
        RewardPopup::HidePopup();
    }
};

class PlanManagerTest : public WyrmTest::GameFixture {
protected:
    // A plan manager whose request finds no server, so the table stays as the test sets it.
    PlanManager* MakePlan(const std::function<void(PlanManager&)>& wire = {}) {
        PlanManager* pm = nullptr;
        Wyrmpath::Content::SpawnWired("PlanManager", [&](GameObject& go) {
            pm = go.AddComponent<PlanManager>();
            pm->URL = "http://127.0.0.1:" + std::to_string(WyrmTest::LoopbackHttpServer::UnusedPort()) + "/Byte/class/";
            pm->PlanAPP_ID = "app7";
            if (wire) wire(*pm);
        });
        return pm;
    }
    AdsManager* MakeAds() {
        AdsManager* ads = nullptr;
        Wyrmpath::Content::SpawnWired("AdsManager", [&](GameObject& go) {
            ads = go.AddComponent<AdsManager>();
            ads->objui = Make("CoinNoHint");
        });
        return ads;
    }
    SettingsStore& store() { return SettingsStore::Get(rt()); }
};

TEST_F(PlanManagerTest, ExtraAdvertsCountUpToTheAllowanceForGood) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("wyrm-plan-" + std::to_string(::getpid()) + ".db");
    fs::remove(file);
    auto run = [&](std::vector<bool> expected, int storedAfter) {
        runtime_.reset();
        runtime_ = std::make_unique<Runtime>();
        runtime_->AddSystem(std::make_unique<SettingsStore>(file.string()));
        PlanManager* pm = MakePlan();
        pm->MoreAD[PlanManager::MORE_Day7] = 2;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(pm->GetMoreAd(PlanManager::MORE_Day7), expected[i]) << "call " << i;
        EXPECT_EQ(store().GetInt("MOREAD6", -1), storedAfter);
    };
    run({true}, 1);
    EXPECT_EQ(log_.Count("Video+++"), 1);
    run({true, false}, 2);  // a new run with the same plan and store
    run({false}, 2);
    EXPECT_EQ(log_.Count("Video+++"), 2);
    runtime_.reset();
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
}

TEST_F(PlanManagerTest, PlacementsOutsideTheTableOrWithoutAllowanceTouchNoKey) {
    PlanManager* pm = MakePlan();
    pm->MoreAD.assign(15, 3);
    pm->MoreAD[3] = 0;
    size_t keys = store().All().size();
    for (int id : {-1, 15, 3, 1000}) EXPECT_FALSE(pm->GetMoreAd(id)) << id;
    EXPECT_EQ(store().All().size(), keys);
    EXPECT_FALSE(log_.Contains("Video+++"));
}

TEST_F(PlanManagerTest, CreationHidesTheAssignedPopupsInOrder) {
    std::vector<std::string> order;
    auto popup = [&](const char* name) {
        auto* p = Make(name)->AddComponent<TestPopup>();
        p->order = &order;
        return Ref<RewardPopup>(p);
    };
    auto extend = popup("Extend"), capture = popup("Capture"), box = popup("Box"), day7 = popup("Day7"),
         flop = popup("Flop"), quick = popup("Quick");
    PlanManager* made = MakePlan([&](PlanManager& pm) {
        pm._QuickClick = quick;
        pm._Flop = flop;
        pm._Day7 = day7;
        pm._RewardBox = box;
        pm._CaptureScreens = capture;
        pm._EnterExtend = extend;  // roulette and online gift left unassigned
    });
    EXPECT_EQ(order, (std::vector<std::string>{"Extend", "Capture", "Box", "Day7", "Flop", "Quick"}));
    EXPECT_FALSE(quick->isShown());
    EXPECT_EQ(PlanManager::Instance(), made);
}

TEST_F(PlanManagerTest, ButtonsByPlanPlatform) {
    PlanManager* pm = MakePlan();
    GameObject* go = Make("BtnEvent_Close");
    Wyrmpath::PlanButton button{go, go->AddComponent<TestImage>()};

    pm->AdType = PlanManager::ADTYPE::ButtonsDelayed;
    pm->InitButtonImage(button);
    EXPECT_FALSE(button.image->enabled());
    EXPECT_TRUE(go->activeSelf()) << "only the picture goes";
    pm->DisplayButton(button);
    EXPECT_FALSE(go->activeSelf());
    Seconds(1.5);
    EXPECT_FALSE(go->activeSelf());
    Seconds(1.0);
    EXPECT_TRUE(go->activeSelf());

    pm->AdType = PlanManager::ADTYPE::ButtonsAtOnce;
    pm->InitButtonImage(button);
    EXPECT_TRUE(button.image->enabled());
    go->SetActive(false);
    pm->DisplayButton(button);
    EXPECT_TRUE(go->activeSelf());

    pm->AdType = static_cast<PlanManager::ADTYPE>(5);
    go->SetActive(false);
    pm->DisplayButton(button);
    pm->InitButtonImage(button);
    Seconds(3);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(button.image->enabled());
}

TEST_F(PlanManagerTest, CoinBurstCallsBackOnceAfterTheTenthCoin) {
    GameObject* counter = Make("CoinCounter");
    counter->transform()->SetPosition(Vector3(400, 900, 0));
    GameObject* reward = Make("RewardSlot");
    reward->transform()->SetPosition(Vector3(100, 300, 0));
    PlanManager* pm = MakePlan([&](PlanManager& p) {
        p._CoinTemplate = rt().resources().RegisterTemplate("Wyrmpath/Prefab/UI/Coin", [](GameObject&) {});
        p._endTran = counter->transform();
    });
    int calls = 0;
    pm->CreateEffectGold(reward->transform(), [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(counter->transform()->childCount(), 10);
    Seconds(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(counter->transform()->childCount(), 0) << "every coin is gone";

    // Two bursts at once: each action once.
    int second = 0;
    pm->CreateEffectGold(reward->transform(), [&] { ++calls; });
    pm->CreateEffectGold(reward->transform(), [&] { ++second; });
    Seconds(3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(PlanManagerTest, CoinBurstWithoutTargetCallsAtOnce) {
    PlanManager* pm = MakePlan([&](PlanManager& p) {
        p._CoinTemplate = rt().resources().RegisterTemplate("Wyrmpath/Prefab/UI/Coin", [](GameObject&) {});
    });
    int calls = 0;
    pm->CreateEffectGold(Make("RewardSlot")->transform(), [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    pm->CreateEffectGold(Make("RewardSlot")->transform(), nullptr);  // no action, no harm
    Seconds(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(PlanManagerTest, CaptureWaitsForTheEndOfTheFrame) {
    PlanManager* pm = MakePlan();
    pm->SetCapture();
    EXPECT_EQ(pm->screenShot, nullptr);
    Frames(1);
    ASSERT_NE(pm->screenShot, nullptr);
    EXPECT_EQ(pm->screenShot->format(), TextureFormat::RGB8);
    auto first = pm->screenShot;
    pm->SetCapture();
    Frames(1);
    EXPECT_NE(pm->screenShot, first) << "each capture replaces the last";

    rt().AddSystem(RenderSystem::CreateNull(320, 480));
    pm->SetCapture();
    Frames(1);
    EXPECT_EQ(pm->screenShot->width(), 320) << "the renderer's screen size";
    EXPECT_EQ(pm->screenShot->height(), 480);
    EXPECT_EQ(pm->screenShot->format(), TextureFormat::RGB8);
}

TEST_F(PlanManagerTest, InterstitialAndClickSound) {
    PlanManager* pm = MakePlan();
    auto* host = NativeHostBridge::Get(rt()).hostAs<SubstituteHost>();
    pm->ShowChaping();
    EXPECT_EQ(host->interstitialCount(), 1);
    pm->ClikButtonSound();  // no audio in the scene: nothing, and no harm

    int n = AudioClip::RegisterFolder(rt().resources(), std::string(WYRM_SOURCE_DIR "/assets/sounds"), "Sounds/");
    ASSERT_GT(n, 0);
    TarnTools::TarnAudioModule* module = nullptr;
    Wyrmpath::Content::SpawnWired("Audio", [&](GameObject& go) {
        module = go.AddComponent<TarnTools::TarnAudioModule>();
        auto* am = go.AddComponent<Wyrmpath::AudioManager>();
        am->AudioModule = module;
        am->Button = rt().resources().Load<AudioClip>("Sounds/Button");
    });
    pm->ClikButtonSound();
    std::vector<std::string> playing;
    for (auto& c : module->gameObject()->children())
        if (auto* s = c->GetComponent<AudioSource>(); s && s->isPlaying() && s->clip) playing.push_back(s->clip->name());
    EXPECT_EQ(playing, std::vector<std::string>{"Button"});
}

TEST_F(PlanManagerTest, ShowMoreCountsGameStartAndGameEnd) {
    MakeDataManager();
    PlanManager* pm = MakePlan();
    pm->MoreAD.assign(15, 5);
    AdsManager* ads = MakeAds();
    ads->ShowMore(true);
    ads->ShowMore(true);
    ads->ShowMore(false);
    EXPECT_EQ(store().GetInt("MOREAD1"), 2);
    EXPECT_EQ(store().GetInt("MOREAD2"), 1);

    // The game procedure counts them on its own.
    auto* gm = Wyrmpath::GameManager::Instance();
    gm->ChangeGameProcedure(Wyrmpath::EnumGameState::LoadedLevel);
    gm->ChangeGameProcedure(Wyrmpath::EnumGameState::Win);
    EXPECT_EQ(store().GetInt("MOREAD1"), 3);
    EXPECT_EQ(store().GetInt("MOREAD2"), 2);
}

TEST_F(PlanManagerTest, CoinHintStaysTwoSecondsFromTheFirstCall) {
    AdsManager* ads = MakeAds();
    GameObject* hint = ads->objui.get();
    hint->SetActive(false);
    ads->SetCoinNo();
    EXPECT_TRUE(hint->activeSelf());
    Seconds(1);
    ads->SetCoinNo();
    Seconds(1.1);
    EXPECT_FALSE(hint->activeSelf()) << "the first call's 2 s are over";
}

TEST_F(PlanManagerTest, ThinFacadeOperationsOnlyLog) {
    MakeDataManager();
    AdsManager* ads = MakeAds();
    auto* host = NativeHostBridge::Get(rt()).hostAs<SubstituteHost>();
    host->Call("ShowBanner", {0});
    size_t calls = host->recentCalls().size();
    ads->Vibration(100);
    ads->BuyNoAds();
    EXPECT_EQ(log_.Count("调用震动"), 1);
    EXPECT_EQ(log_.Count("调用安卓无广告支付"), 1);
    EXPECT_EQ(host->recentCalls().size(), calls);
    EXPECT_TRUE(host->bannerVisible());

    Wyrmpath::GameManager::Instance()->Debug_NoShowAds = true;
    ads->BuyNoAds();
    EXPECT_FALSE(host->bannerVisible());
    ads->SetYinSi();
    EXPECT_EQ(host->recentCalls().back().args, HostArgs{100});
}

}  // namespace
