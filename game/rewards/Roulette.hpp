#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/rewards/RewardPopup.hpp"

// The daily prize wheel of eight sectors; sector i is in place when the wheel's angle about its
// forward axis is i x 45 degrees. Each day every sector can be won once: the first spin is free,
// the others follow a video. The sector is chosen before the wheel moves; the wheel is then
// turned to it and spun five turns with a fixed deceleration, coming to rest inside it.
class Roulette : public RewardPopup {
public:
    // (prize value, the won sector's indicator)
    using AwardAction = std::function<void(int32_t, Engine::Transform*)>;

    // ---- scene data
    // The wheel; children 0 to 7 carry the won indicators of sectors 0 to 7.
    Engine::Ref<Engine::Transform> _PanBg;
    Engine::Ref<Engine::Button> _ButtonLuck;
    Engine::Ref<Engine::Button> _ButtonClose;
    Engine::Ref<Engine::Button> _ButtonTomorrow;
    Engine::Ref<Engine::Button> _ButtonVideo;

    void Show(AwardAction _action, std::function<void()> _close);
    // Whether any sector is recorded as won; the date is not consulted.
    bool GetRouleOnce();
    void StartButton(AwardAction _action);
    void SetTodayMax();
    bool getRepeatData(int32_t _num);
    void UpdateAngle();
    bool InitTodays();
    void SaveToday(double time);

    // Advances a running spin; its end pays the prize.
    void FixedUpdate() override;

    bool isSpinning() const { return IsStar; }
    int32_t rewardIndex() const { return _rewardIndex; }
    int32_t wonToday() const { return getNum; }
    // For the angle table: the wheel's stopping angle, then UpdateAngle.
    void SetAngleZ(float a) { AngleZ = a; }
    void SetRewardIndex(int32_t i) { _rewardIndex = i; }

    static std::string LuckKey(int32_t sector) { return "rouLuck" + std::to_string(sector); }

private:
    void CountWon();

    std::vector<int32_t> _rewardArr{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int32_t> _subArr;
    float RotateSpeed = 0.f;
    float AngleZ = 0.f;
    std::array<Engine::Ref<Engine::Image>, 8> RecImage;
    AwardAction rewardAction;
    bool IsStar = false;
    int32_t _rewardIndex = 0;
    int32_t getNum = 0;
    Engine::Vector3 PauseAngle{0.f};
    std::string Text;
    bool enable = false;
};
