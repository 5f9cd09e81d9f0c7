#include "game/ads/AdsManager.hpp"
#include "game/ads/PeloraAdsManager.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/flow/GameManager.hpp"

namespace Wyrmpath {
using namespace Engine;

Engine::RuntimeLocal<Engine::Ref<AdsManager>> AdsManager::instance_;

void AdsManager::Awake() { instance_ = this; }

void AdsManager::OnDestroy() {
    if (instance_->get() == this) instance_->reset();
}

void AdsManager::ShowBanner() { PeloraAdsManager::ShowBanner(0); }
void AdsManager::CloseBanner() { PeloraAdsManager::CloseBanner(0); }

void AdsManager::ShowChaping() {
    if (auto* plan = PlanManager::Instance()) plan->ShowChaping();
}

void AdsManager::ShowVideo(std::function<void()> cellBack) {
    Log::Message("打开激励视频");
    PeloraAdsManager::ShowVideo(std::move(cellBack), nullptr);
}

void AdsManager::ShowRecord(bool) { ADPlan_Share_Capture(); }

void AdsManager::ShowMore(bool isStart) {
    if (auto* plan = PlanManager::Instance())
        plan->GetMoreAd(isStart ? PlanManager::MORE_GameStar : PlanManager::MORE_GameEnd);
}

void AdsManager::OpenMoreGame() {}
void AdsManager::OpenRaise() {}

void AdsManager::BuyNoAds() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->Debug_NoShowAds)
        CloseBanner();
    else
        Log::Message("调用安卓无广告支付");
}

void AdsManager::BoughtNoAdsCallBack() { CloseBanner(); }

void AdsManager::Vibration(int32_t) { Log::Message("调用震动"); }

void AdsManager::SetCoinNo() {
    if (objui) objui->SetActive(true);
    StartCoroutine(wait());
}

IEnumerator AdsManager::wait() {
    co_await WaitForSeconds(2.f);
    if (objui) objui->SetActive(false);
}

void AdsManager::SetYinSi() { PeloraAdsManager::ShowBanner(100); }

}  // namespace Wyrmpath
