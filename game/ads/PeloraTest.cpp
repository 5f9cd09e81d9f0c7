#include "game/ads/PeloraTest.hpp"
#include "game/ads/PeloraAdsManager.hpp"

namespace Wyrmpath {
using namespace Engine;

void PeloraTest::BtnEvent_ShowBanner(int32_t num) { PeloraAdsManager::ShowBanner(num); }
void PeloraTest::BtnEvent_CloseBanner(int32_t num) { PeloraAdsManager::CloseBanner(num); }
void PeloraTest::BtnEvent_ShowChaPing() { PeloraAdsManager::ShowChaPing(); }

void PeloraTest::BtnEvent_ShowVideo() {
    Ref<PeloraTest> self(this);
    PeloraAdsManager::ShowVideo(
        [self] {
            if (auto* p = self.get()) p->VideoCallback();
        },
        nullptr);
}

void PeloraTest::VideoCallback() { Log::Message("获取视频奖励"); }

}  // namespace Wyrmpath
