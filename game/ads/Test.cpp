#include "game/ads/Test.hpp"
#include "game/ads/PlanManager.hpp"
#include "game/rewards/Day7.hpp"
#include "game/rewards/Roulette.hpp"
#include "game/rewards/Flop.hpp"
#include "game/rewards/NewRewardBox.hpp"
#include "game/rewards/GameOnline.hpp"
#include "game/rewards/UIEnterExtend.hpp"
#include "game/rewards/QuickClick.hpp"

using namespace Engine;

namespace {
template <class T>
T* PopupOf(PlanManager* plan, Ref<RewardPopup> PlanManager::*field) {
    return plan ? dynamic_cast<T*>((plan->*field).get()) : nullptr;
}
void Missing(const char* name) { Log::Error(std::string("reward popup missing: ") + name); }
}  // namespace

void Test::Show(const std::string& _state) {
    PlanManager* plan = PlanManager::Instance();
    if (!plan) return;
    if (_state == "模拟开始") {
        plan->GetMoreAd(PlanManager::MORE_GameStar);
    } else if (_state == "模拟结束") {
        plan->GetMoreAd(PlanManager::MORE_GameEnd);
    } else if (_state == "签到") {
        auto* day7 = PopupOf<Day7>(plan, &PlanManager::_Day7);
        if (!day7) return Missing("Day7");
        Log::Message(day7->isSameDay() ? "今日已领" : "今日未领");
        day7->Show(
            [](int32_t prop, int32_t gold, Transform*) {
                Log::Message("领取道具:" + std::to_string(prop));
                Log::Message("领取金币:" + std::to_string(gold));
            },
            nullptr);
    } else if (_state == "转盘") {
        auto* roulette = PopupOf<Roulette>(plan, &PlanManager::_Roulette);
        if (!roulette) return Missing("Roulette");
        Log::Message(roulette->GetRouleOnce() ? "完成过转盘" : "从未完成过转盘");
        roulette->Show([](int32_t v, Transform*) { Log::Message("转盘奖励：" + std::to_string(v)); }, nullptr);
    } else if (_state == "翻牌") {
        if (auto* flop = PopupOf<Flop>(plan, &PlanManager::_Flop)) {
            flop->Show([] { Log::Message("关闭页面："); },
                       [](int32_t gold, auto&&) { Log::Message("获得金币：" + std::to_string(gold)); });
            return;
        }
        Missing("Flop");
    } else if (_state == "新宝箱") {
        if (auto* box = PopupOf<NewRewardBox>(plan, &PlanManager::_RewardBox)) {
            box->Show([](int32_t gold, auto&&) { Log::Message("获得金币:" + std::to_string(gold)); });
            return;
        }
        Missing("NewRewardBox");
    } else if (_state == "在线") {
        if (auto* online = PopupOf<GameOnline>(plan, &PlanManager::_GameOnline)) {
            online->Show([](int32_t gold, auto&&) { Log::Message("获得金币:" + std::to_string(gold)); });
            return;
        }
        Missing("GameOnline");
    } else if (_state == "推荐") {
        if (auto* extend = PopupOf<UIEnterExtend>(plan, &PlanManager::_EnterExtend)) {
            extend->Show(
                nullptr, [] { Log::Message("拒绝"); }, [] { Log::Message("获取"); });
            return;
        }
        Missing("UIEnterExtend");
    } else if (_state == "点击") {
        if (auto* quick = PopupOf<QuickClick>(plan, &PlanManager::_QuickClick)) {
            quick->Show([](int32_t gold) { Log::Message("点击奖励：" + std::to_string(gold)); });
            return;
        }
        Missing("QuickClick");
    } else if (_state == "插屏") {
        plan->ShowChaping();
    } else if (_state == "截屏") {
        plan->SetCapture();
    }
    // "分享" and any other text: nothing.
}
