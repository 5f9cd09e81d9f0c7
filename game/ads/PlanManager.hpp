#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/render/Texture.hpp"
#include "game/ads/PlanAdapters.hpp"
#include "game/rewards/RewardPopup.hpp"

// Owns the reward activities of the advert plan: the popups and their reward tables, the remote
// plan request, and the services every popup uses (click sound, coin burst, close and continue
// buttons by plan platform, interstitial, screen capture, extra-advert counter).
class PlanManager : public Engine::Component {
public:
    // The plan platform: how close and continue buttons are presented.
    enum class ADTYPE : int32_t {
        ButtonsAtOnce = 0,   // image kept, shown at once
        ButtonsDelayed = 1,  // image switched off, shown after a delay
    };
    struct _Day7RewardType {
        int32_t _PropID = 0;  // a skin ID, or 0 for none
        int32_t _Gold = 0;
    };

    static PlanManager* Instance() { return instance_->get(); }

    // Placements counted by GetMoreAd.
    static constexpr int32_t MORE_GameStar = 1;
    static constexpr int32_t MORE_GameEnd = 2;
    static constexpr int32_t MORE_Chaping = 3;
    static constexpr int32_t MORE_Roulette = 4;
    static constexpr int32_t MORE_EnterExtend = 5;
    static constexpr int32_t MORE_Day7 = 6;
    static constexpr int32_t MORE_Flop = 7;
    static constexpr int32_t MORE_NewRewardBox = 8;
    static constexpr int32_t MORE_GameOnline = 9;
    static constexpr int32_t MORE_QuickClick = 10;

    // ---- scene data
    ADTYPE AdType = ADTYPE::ButtonsAtOnce;
    std::string PlanAPP_ID;
    Engine::Prefab _CoinTemplate;
    Engine::Ref<Engine::Transform> _endTran;
    Engine::Ref<RewardPopup> _EnterExtend;
    Engine::Ref<RewardPopup> _CaptureScreens;
    Engine::Ref<RewardPopup> _RewardBox;
    std::vector<int32_t> GoldArr = std::vector<int32_t>(9, 0);
    Engine::Ref<RewardPopup> _Day7;
    std::vector<_Day7RewardType> _RewardTypes = std::vector<_Day7RewardType>(7);
    Engine::Ref<RewardPopup> _Flop;
    std::vector<int32_t> _FlopGoldArr;
    Engine::Ref<RewardPopup> _Roulette;
    std::vector<int32_t> _RewardData = std::vector<int32_t>(8, 0);
    std::vector<int32_t> CustomLuck;
    Engine::Ref<RewardPopup> _GameOnline;
    int32_t _StarReward = 0;
    int32_t _AddReward = 0;
    float _AddTime = 0.f;
    Engine::Ref<RewardPopup> _QuickClick;
    int32_t _QClickReward = 0;

    // Base address of the plan request (scheme, the server's host, "/Byte/class/").
    std::string URL = "http://127.0.0.1:8080/Byte/class/";
    // Real seconds the plan request may take.
    double requestTimeout = 10.0;

    // ---- run state
    std::shared_ptr<Engine::Texture> screenShot;
    std::vector<int32_t> MoreAD = std::vector<int32_t>(15, 0);

    // Publishes the instance, hides the assigned popups and starts the plan request.
    void Awake() override;
    void OnDestroy() override;

    // Counts one extra advert of placement _id if the plan allows it; true when counted.
    bool GetMoreAd(int32_t _id);
    void ShowChaping();
    // Logs "Video+++"; the callbacks are never run.
    void showVideo(std::function<void()> _callback, std::function<void()> actionFail);
    // Does nothing; the callback is never run.
    void ShareVideo(std::function<void()> _callback);
    void ClikButtonSound();
    void SetCapture();
    Engine::IEnumerator CaptureScreenshot2();
    void InitButtonImage(const Wyrmpath::PlanButton& _button);
    void DisplayButton(const Wyrmpath::PlanButton& _button);
    Engine::IEnumerator ButtonVisible(Wyrmpath::PlanButton _button, float _DisplaySleep);
    // Ten coins from _starTran to _endTran, then _action once; at once when _endTran is missing.
    void CreateEffectGold(Engine::Transform* _starTran, std::function<void()> _action);

    // The remote plan request (a timed sequence started when the component is created).
    Engine::IEnumerator RequestOpenInfo();
    bool planAnswered() const { return planAnswered_; }

    static constexpr size_t kMaxPlanBody = 4096;

private:
    static Engine::RuntimeLocal<Engine::Ref<PlanManager>> instance_;
    const std::string ver = "1.6.5";
    bool IsOpen = false;
    bool planAnswered_ = false;
};
