#pragma once
// The reward tables of the advert plan (config/rewards.json): what the sign-in and the roulette
// pay, checked against the skin records. The coin tables of the other popups live in
// config/popups.json (PopupTables).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "game/ads/PlanManager.hpp"

namespace Wyrmpath {

struct SkinCfgData;
class AdsManager;

struct RewardTables {
    std::vector<PlanManager::_Day7RewardType> _RewardTypes;  // 7 days
    std::vector<int32_t> _RewardData;                        // 8 roulette sectors
    std::vector<int32_t> CustomLuck;                         // forced sectors, 0 to 7
    std::vector<int32_t> RouletteSkinIds;                    // roulette prizes that are skins

    void ApplyTo(PlanManager& plan) const;
    void ApplyTo(AdsManager& ads) const;
};

// Throws Engine::ConfigError naming the file, the field and the fault. displayName is the file
// as errors name it.
std::shared_ptr<const RewardTables> LoadRewardTables(const std::string& path, const std::string& displayName,
                                                     const SkinCfgData& skins);

}  // namespace Wyrmpath
