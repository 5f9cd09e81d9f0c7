#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// The game-side face of advertising: banners, interstitials, rewarded videos, the
// not-enough-coins hint and the remote plan's placement counts, forwarded to the native bridge
// or the plan manager.
class AdsManager : public Engine::Component {
public:
    static AdsManager* Instance() { return instance_->get(); }

    // The not-enough-coins hint.
    Engine::Ref<Engine::GameObject> objui;
    std::vector<int32_t> RouletteSkinIds{13, 1};

    void Awake() override;
    void OnDestroy() override;

    void ShowBanner();
    void CloseBanner();
    void ShowChaping();
    // cellBack runs when the host reports the reward.
    void ShowVideo(std::function<void()> cellBack);
    void ShowRecord(bool isStart);
    // Counts the game-start (true) or game-end (false) placement of the remote plan.
    void ShowMore(bool isStart);
    void OpenMoreGame();
    void OpenRaise();
    void BuyNoAds();
    void BoughtNoAdsCallBack();
    void Vibration(int32_t time);
    // Shows the hint for 2 s of game time; every call has its own 2 s.
    void SetCoinNo();
    Engine::IEnumerator wait();
    void SetYinSi();

    // ---- reward plan (AdsManagerPlan.cpp): which activity the player meets, and its award.
    // After a win's next-level button: roulette on the day's first win, the skin offer on odd
    // wins while skins are left, the card flop otherwise; action runs when that popup is left.
    void ADPlan_ClickNextLevelBtn(std::function<void()> action);
    // Back on the main panel after a win: the sign-in (then the reward boxes), or the boxes.
    void ADPlan_BackMainPanel();
    void ADPlan_Roulette(std::function<void()> closeAction);
    void ADPlan_Sign(std::function<void()> closeAction);
    void ADPlan_Box();
    void ADPlan_Flop(std::function<void()> closeAction);
    // Offers the next advert-plan skin for a video; false when none is left.
    bool ADPlan_Extend(std::function<void()> closeAction);
    void ADPlan_Online();
    // Starts the plan manager's screen capture.
    void ADPlan_Share_Capture();
    void ADPlan_BtnShare();
    void ADPlan_OpenShare();

    bool ADPlan_Sign_IsSigned();
    bool ADPlan_Roulette_IsGot();
    bool ADPlan_Share_IsShowed();
    bool ADPlan_CheckShare();

    void ADPlan_Roulette_GetAward(int32_t num, Engine::Transform* effectTrans);
    void ADPlan_Sign_GetAward(int32_t propId, int32_t gold, Engine::Transform* effect);
    void ADPlan_Box_GetAward(int32_t gold, Engine::Transform* effect);
    void ADPlan_Flop_GetAward(int32_t gold, Engine::Transform* effect);
    void ADPlan_Online_GetAward(int32_t gold, Engine::Transform* effect);
    void ADPlan_Extend_AdsAction();
    void ADPlan_GetShareAward();
    void ADPlan_Share_Close();

    int32_t extendSkinId() const { return _extendSkinId; }

private:
    static Engine::RuntimeLocal<Engine::Ref<AdsManager>> instance_;
    int32_t _extendSkinId = -1;
    std::function<void()> _extendCloseAction;
};

}  // namespace Wyrmpath
