#include "game/items/ItemFeedback.hpp"
#include "game/ads/AdsManager.hpp"

namespace Wyrmpath {

void RequestVibration(int timeMs) {
    if (auto* ads = AdsManager::Instance()) ads->Vibration(timeMs);
}

}  // namespace Wyrmpath
