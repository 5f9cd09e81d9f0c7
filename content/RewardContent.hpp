#pragma once
#include "engine/core/Core.hpp"
#include "game/rewards/PopupTables.hpp"

class PlanManager;
namespace Engine {
class Automation;
}

namespace Wyrmpath::Content {

inline constexpr const char* kFlopPath = "Wyrmpath/UI/Popups/Flop";
inline constexpr const char* kNewRewardBoxPath = "Wyrmpath/UI/Popups/NewRewardBox";
inline constexpr const char* kRewardBoxPath = "Wyrmpath/UI/Popups/RewardBox";
inline constexpr const char* kGameOnlinePath = "Wyrmpath/UI/Popups/GameOnline";
inline constexpr const char* kCaptureScreensPath = "Wyrmpath/UI/Popups/CaptureScreens";
inline constexpr const char* kQuickClickPath = "Wyrmpath/UI/Popups/QuickClick";
inline constexpr const char* kUIEnterExtendPath = "Wyrmpath/UI/Popups/UIEnterExtend";
inline constexpr const char* kPopupCoinPath = "Wyrmpath/UI/Popups/Coin";

// Registers the templates of the card flop, the reward boxes, the online gift, the share
// capture, the quick-click and the recommendation popups, and the flying coin.
void RegisterRewardContent(Engine::Runtime& rt);

// Places those popups on the canvas (above the panels, under the top bar with the coin
// counter), hands them and the tables to the plan manager, and hides them. Fills the coin burst's
// template and target when the scene has not set them. Needs the canvas and the plan manager.
void PlaceRewardPopups(PlanManager& pm, const PopupTables& tables);

// Script step {"popup": NAME} opens a popup for a look: "Flop", "NewRewardBox", "GameOnline"
// (its dialog), "CaptureScreens", "QuickClick" or "UIEnterExtend". Awards are only logged.
void RegisterRewardAutomation(Engine::Automation& automation);

}  // namespace Wyrmpath::Content
