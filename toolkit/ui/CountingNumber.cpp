#include "toolkit/ui/CountingNumber.hpp"
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include "engine/core/Log.hpp"

namespace TarnTools {
using namespace Engine;

int32_t LinearType::ChangeText(float time) const {
    const float p = time / duration;
    return static_cast<int32_t>(p * static_cast<float>(targetNum - startNum));
}

int32_t EaseinType::ChangeText(float time) const {
    const float p = time / duration;
    return static_cast<int32_t>(p * (p * static_cast<float>(targetNum - startNum)));
}

int32_t EaseoutType::ChangeText(float time) const {
    const double p = static_cast<double>(time / duration);
    return static_cast<int32_t>(std::sin(p * 1.5707963267948966) * static_cast<double>(targetNum - startNum));
}

void CountingNumber::Awake() {
    UIItemBase::Awake();
    _mText = GetComponent<Text>();
    _tweener = Tweens::PunchScale(transform(), Vector3(1.05f), 0.2f, 1, 0.f).SetAutoKill(false).SetTarget(this);
    // Built paused at its end: the first Restart plays it.
    _tweener.Complete();
}

void CountingNumber::OnDestroy() { _tweener.Kill(); }

void CountingNumber::Init(const std::string& prefix, const std::string& suffixStr) {
    _prefixStr = prefix;
    _suffixStr = suffixStr;
}

bool CountingNumber::Init(int32_t targetNum) {
    if (_init) return true;
    _init = true;
    _startNum = targetNum;
    _targetNum = targetNum;
    ShowNumber(targetNum);
    return false;
}

float CountingNumber::DurationFor(int32_t from, int32_t to) {
    const int64_t d = static_cast<int64_t>(to) - from;
    if (d <= 0) return 0.f;
    if (d < 10) return std::min(0.5f, static_cast<float>(d) / 10.f);
    if (d < 51) return 0.5f;
    return std::min(1.5f, static_cast<float>(d) / 150.f);
}

std::unique_ptr<ChangeTypeBase> CountingNumber::MakeChange(ChangeType type, int32_t startNum, int32_t targetNum,
                                                           float duration) {
    switch (type) {
        case ChangeType::Linear: return std::make_unique<LinearType>(startNum, targetNum, duration);
        case ChangeType::Easein: return std::make_unique<EaseinType>(startNum, targetNum, duration);
        case ChangeType::Easeout: return std::make_unique<EaseoutType>(startNum, targetNum, duration);
    }
    return nullptr;
}

void CountingNumber::ChangeTo(int32_t targetNum) {
    gameObject()->SetActive(true);
    if (!_init) {
        Init(targetNum);
        return;
    }
    if (targetNum <= _targetNum) {
        _startNum = targetNum;
        _targetNum = targetNum;
        ShowNumber(targetNum);
        return;
    }
    const float duration = DurationFor(_targetNum, targetNum);
    std::unique_ptr<ChangeTypeBase> change = MakeChange(changeType, _startNum, targetNum, duration);
    if (!change) {
        Log::Error("CountingNumber: unknown change type " + std::to_string(static_cast<int>(changeType)));
        return;
    }
    _duration = duration;
    _time = 0.f;
    _isStartChange = true;
    _currTime = _startNum;
    _targetNum = targetNum;
    _keepTime = 0.f;
    _changeText = std::move(change);
}

void CountingNumber::Update() { UpdateText(); }

void CountingNumber::UpdateText() {
    const float dt = Time::deltaTime();
    if (_isStartChange) {
        _tweenCool -= dt;
        _time += dt;
        if (_time >= _duration) {
            ShowNumber(_targetNum);
            _changeText.reset();
            _time = 0.f;
            _isStartChange = false;
            _startNum = _targetNum;
            Punch();
            return;
        }
        const int32_t v = _startNum + _changeText->ChangeText(_time);
        if (v == _currTime) return;
        _currTime = v;
        ShowNumber(v);
        if (_tweenCool <= 0.f) {
            Punch();
            _tweenCool = 0.1f;
        }
    } else if (KeepTime > 0.f) {
        _keepTime += dt;
        if (_keepTime > KeepTime) {
            _keepTime = 0.f;
            gameObject()->SetActive(false);
        }
    }
}

void CountingNumber::ShowNumber(int32_t value) {
    if (Text* t = _mText.get()) t->text = _prefixStr + std::to_string(value) + _suffixStr;
}

void CountingNumber::Punch() {
    _tweener.Restart();
    ++punchCount_;
}

}  // namespace TarnTools
