#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include "engine/tween/Tween.hpp"
#include "engine/ui/Text.hpp"
#include "toolkit/ui/UIItemBase.hpp"

namespace TarnTools {

enum class ChangeType { Linear = 0, Easein = 1, Easeout = 2 };

// The offset from startNum reached `time` seconds into a count, truncated toward zero.
class ChangeTypeBase {
public:
    ChangeTypeBase(int32_t startNum, int32_t targetNum, float duration)
        : startNum(startNum), targetNum(targetNum), duration(duration) {}
    virtual ~ChangeTypeBase() = default;
    virtual int32_t ChangeText(float time) const = 0;

    int32_t startNum;
    int32_t targetNum;
    float duration;
};

class LinearType : public ChangeTypeBase {
public:
    using ChangeTypeBase::ChangeTypeBase;
    int32_t ChangeText(float time) const override;
};

class EaseinType : public ChangeTypeBase {
public:
    using ChangeTypeBase::ChangeTypeBase;
    int32_t ChangeText(float time) const override;
};

class EaseoutType : public ChangeTypeBase {
public:
    using ChangeTypeBase::ChangeTypeBase;
    int32_t ChangeText(float time) const override;
};

// A text that counts up to a new value with an easing, punches its scale while the shown number
// changes (at most every 0.1 s), and hides itself KeepTime seconds after it settles.
class CountingNumber : public UIItemBase {
public:
    ChangeType changeType = ChangeType::Linear;
    // 0 or less keeps the settled number visible.
    float KeepTime = 3.f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Init(const std::string& prefix, const std::string& suffixStr);
    // Sets the first value; true (and no change) when one was already set.
    bool Init(int32_t targetNum);
    void ChangeTo(int32_t targetNum);

    // Seconds a count from `from` to `to` takes (0 when it does not count up).
    static float DurationFor(int32_t from, int32_t to);
    static std::unique_ptr<ChangeTypeBase> MakeChange(ChangeType type, int32_t startNum, int32_t targetNum,
                                                      float duration);

    bool isCounting() const { return _isStartChange; }
    int32_t targetNum() const { return _targetNum; }
    float duration() const { return _duration; }
    // How many times the punch was (re)started; a read-out for tests and dumps.
    int punchCount() const { return punchCount_; }

private:
    void UpdateText();
    void ShowNumber(int32_t value);
    void Punch();

    Engine::Ref<Engine::Text> _mText;
    int32_t _startNum = 0;
    int32_t _currTime = 0;
    int32_t _targetNum = 0;
    float _duration = 0.f;
    bool _isStartChange = false;
    float _time = 0.f;
    std::unique_ptr<ChangeTypeBase> _changeText;
    Engine::Tween _tweener;
    float _tweenCool = 0.f;
    bool _init = false;
    std::string _prefixStr, _suffixStr;
    float _keepTime = 0.f;
    int punchCount_ = 0;
};

}  // namespace TarnTools
