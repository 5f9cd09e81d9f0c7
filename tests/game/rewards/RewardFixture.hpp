#pragma once
// The authored sign-in and roulette popups with a plan manager (no server, coin bursts end at
// once for want of a target), an ad facade and a data manager.
#include <string>
#include <tuple>
#include <vector>
#include "content/DailyRewardContent.hpp"
#include "engine/io/SettingsStore.hpp"
#include "engine/ui/Ui.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/rewards/Day7.hpp"
#include "game/rewards/Roulette.hpp"
#include "support/GameFixture.hpp"
#include "support/LoopbackHttpServer.hpp"

namespace WyrmTest {

// Claims just before and just after local midnight, in zones whose epoch offset keeps present-day
// midnights on the float grid (the take a few seconds before one used to round past it).
struct MidnightCase {
    const char* zone;
    const char* claim;  // local time of the take
    const char* laterThatDay;
    const char* nextDay;
};
constexpr MidnightCase kMidnightCases[] = {
    {"UTC", "2026-12-24T23:59:30", "2026-12-24T23:59:50", "2026-12-25T00:00:40"},
    {"UTC", "2026-12-25T00:00:30", "2026-12-25T23:59:50", "2026-12-26T00:00:40"},
    {"+08:00", "2026-12-24T23:59:30", "2026-12-24T23:59:50", "2026-12-25T00:00:40"},
    {"+08:00", "2026-12-25T00:00:30", "2026-12-25T23:59:50", "2026-12-26T00:00:40"},
    {"+05:30", "2026-12-24T23:59:30", "2026-12-24T23:59:50", "2026-12-25T00:00:40"},
};

class RewardFixture : public GameFixture {
protected:
    PlanManager* plan = nullptr;
    Wyrmpath::AdsManager* ads = nullptr;
    Day7* day7 = nullptr;
    Roulette* roulette = nullptr;

    void Build(const std::function<void(PlanManager&)>& wire = {}) {
        MakeDataManager();
        Wyrmpath::DataManager::InitPlayerData();
        Wyrmpath::DataManager::InitPlayerStatisData();
        Wyrmpath::Content::RegisterDailyRewardContent(rt());
        Engine::GameObject* canvas = Make("Canvas");
        auto popups = Wyrmpath::Content::BuildRewardPopups(canvas->transform());
        day7 = popups.day7;
        roulette = popups.roulette;
        Wyrmpath::Content::SpawnWired("AdsManager",
                                      [&](Engine::GameObject& go) { ads = go.AddComponent<Wyrmpath::AdsManager>(); });
        Wyrmpath::Content::SpawnWired("PlanManager", [&](Engine::GameObject& go) {
            plan = go.AddComponent<PlanManager>();
            plan->URL = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/Byte/class/";
            plan->_Day7 = day7;
            plan->_Roulette = roulette;
            plan->_RewardData = {50, 100, 13, 30, 200, 300, 1, 80};
            if (wire) wire(*plan);
        });
    }

    static void Click(Engine::Ref<Engine::Button>& b) {
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->gameObject()->activeInHierarchy()) << b->gameObject()->name();
        b->onClick.Invoke();
    }
    static bool Shown(const Engine::Ref<Engine::Button>& b) { return b && b->gameObject()->activeInHierarchy(); }
    void VideoRewarded() { Wyrmpath::PeloraAdsManager::Instance()->VideoRewardCallBack(""); }
    int Gold() const { return Wyrmpath::DataManager::PlayerData->Gold; }
};

}  // namespace WyrmTest
