#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/render/Texture.hpp"
#include "game/ads/PlanManager.hpp"

class Day7;
class Roulette;

namespace Wyrmpath::Content {

inline constexpr const char* kDay7Path = "Wyrmpath/UI/Day7";
inline constexpr const char* kRoulettePath = "Wyrmpath/UI/Roulette";
inline constexpr const char* kPlanTestPath = "Wyrmpath/UI/PlanTest";

// The sign-in and roulette popups and the plan simulator's debug canvas.
void RegisterDailyRewardContent(Engine::Runtime& rt);

struct RewardPopups {
    Day7* day7 = nullptr;
    Roulette* roulette = nullptr;
};
// Builds the popups, hidden, under the canvas just below the top bar (so the coin counter stays
// in sight while they are open).
RewardPopups BuildRewardPopups(Engine::Transform* canvas);

// Writes the tables' amounts onto the sign-in's slots and the wheel's sectors.
void ShowRewardTables(const RewardPopups& popups, const std::vector<PlanManager::_Day7RewardType>& days,
                      const std::vector<int32_t>& sectors, const std::vector<int32_t>& skinIds);

// Puts the sign-in's showcase picture on the first day that gives a skin, showing `picture`
// (the advert showcase's render); without such a day the picture is hidden.
void ShowSkinDay(Day7& day7, const std::vector<PlanManager::_Day7RewardType>& days,
                 std::shared_ptr<Engine::Texture> picture);

// The simulator's canvas of buttons, one per activity; active only in a debug run.
Engine::GameObject* BuildPlanTestCanvas(bool isDebug);

}  // namespace Wyrmpath::Content
