#pragma once
// Internal state of a tween; reached by users only through the weak Tween handle.
#include <functional>
#include <memory>
#include <vector>
#include "engine/core/Object.hpp"
#include "engine/tween/Ease.hpp"

namespace Engine {
class TweenManager;

namespace detail {

class TweenCore : public std::enable_shared_from_this<TweenCore> {
public:
    virtual ~TweenCore() = default;

    // Moves the tween to `time` seconds since its start, delay included, firing its callbacks.
    // Returns false when the tween was killed on the way (by a callback or a dead target).
    bool Goto(double time);
    // Back to the start values (if it ever started) and to time 0, callbacks re-armed.
    virtual void Rewind();
    // Ends it: no callback except OnKill (none at all when silent).
    void Kill(bool silent);
    bool TargetDead() const { return hasTarget && !target.alive(); }
    double span() const { return delay + duration; }

    TweenManager* manager = nullptr;
    TweenCore* parent = nullptr;  // the sequence holding it
    Ref<Object> target;
    bool hasTarget = false;
    float delay = 0.f;
    float duration = 0.f;
    Ease ease = Ease::OutQuad;
    EaseFunction customEase;
    bool autoKill = true;
    bool ignoreTimeScale = false;
    bool fixedStep = false;
    bool playing = true;
    bool started = false;
    bool complete = false;
    bool killed = false;
    double elapsed = 0.0;  // delay included
    std::function<void()> onStart, onUpdate, onComplete, onKill;

protected:
    // Captures the start values; runs when the tween first leaves its delay.
    virtual void Startup() {}
    // Applies the eased fraction (tweeners) or the local time (sequences). Returns false when
    // killed on the way.
    virtual bool Apply(float easedFraction, double localTime) = 0;
    float EaseAt(float t) const;
};

}  // namespace detail
}  // namespace Engine
