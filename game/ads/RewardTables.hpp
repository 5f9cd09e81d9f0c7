#pragma once
// The reward tables of the advert plan (config/rewards.json): what the sign-in, roulette, card
// flop, reward boxes, online gift and quick-click pay, checked against the skin records.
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
    std::vector<int32_t> GoldArr;                            // one per reward box, at least 9
    std::vector<int32_t> _FlopGoldArr;                       // at least 3
    std::vector<int32_t> _RewardData;                        // 8 roulette sectors
    std::vector<int32_t> CustomLuck;                         // forced sectors, 0 to 7
    std::vector<int32_t> RouletteSkinIds;                    // roulette prizes that are skins
    int32_t _StarReward = 0;
    int32_t _AddReward = 10;
    float _AddTime = 60.f;
    int32_t _QClickReward = 100;

    void ApplyTo(PlanManager& plan) const;
    void ApplyTo(AdsManager& ads) const;
};

// Throws Engine::ConfigError naming the file, the field and the fault. displayName is the file
// as errors name it.
std::shared_ptr<const RewardTables> LoadRewardTables(const std::string& path, const std::string& displayName,
                                                     const SkinCfgData& skins);

}  // namespace Wyrmpath
