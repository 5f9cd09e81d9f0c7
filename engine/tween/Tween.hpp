#pragma once
// Tweens: timed changes of a value on game time, run in the frame's tween phase (after Update
// and the frame's timed sequences, before LateUpdate).
//
//   Tweens::LocalMove(t, {0, 2, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([] { ... });
//   Sequence s = Tweens::Sequence();
//   s.Append(Tweens::LocalMove(coin, p, 0.4f)).Append(Tweens::LocalMove(coin, {}, 0.6f)).AppendCallback(done);
//
// Start values are taken when a tween first leaves its delay. A tween created in a frame first
// advances in that frame's tween phase (one created by a tween callback: in the next frame's).
// The default ease is out-quad (sequences: linear). A tween with a target ends silently, without
// any callback, once its target is destroyed; transform tweens target their Transform.
// Completed tweens are killed unless SetAutoKill(false) keeps them for Restart.
// Callbacks may start, kill or restart any tween, their own included.
#include <functional>
#include <memory>
#include <vector>
#include "engine/core/Object.hpp"
#include "engine/math/AnimationCurve.hpp"
#include "engine/math/Math.hpp"
#include "engine/tween/Ease.hpp"

namespace Engine {

class Transform;
class Runtime;
namespace detail {
class TweenCore;
}

// Weak handle to a tween. Every operation on a handle whose tween has died (killed, or
// completed with auto-kill) is a no-op; queries then answer false / 0.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    // Not killed (a completed tween kept by SetAutoKill(false) is still active).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;  // active, not paused, not complete
    bool IsComplete() const;
    float Duration() const;  // without the delay
    float Delay() const;
    float Elapsed() const;  // seconds past the delay, at most Duration()

    Tween& SetEase(Ease ease);
    Tween& SetEase(const AnimationCurve& curve);  // curve over 0..1
    Tween& SetDelay(float seconds);
    Tween& SetAutoKill(bool autoKill);
    // The object whose destruction ends the tween silently, and by which Tweens::Kill finds it.
    Tween& SetTarget(const Object* target);
    // Advance on unscaled time (keeps running at time scale 0).
    Tween& SetIgnoreTimeScale(bool ignore);
    // Advance in every physics step by the fixed step instead of once a frame: a motion that
    // works with the physics (a body driven along a path) then starts, runs and ends on the
    // same steps at any frame rate.
    Tween& SetUpdateInFixedStep(bool fixed);
    Tween& OnStart(std::function<void()> fn);     // when it first leaves its delay
    Tween& OnUpdate(std::function<void()> fn);    // after every advance, the final one included
    Tween& OnComplete(std::function<void()> fn);  // once it reaches its end
    Tween& OnKill(std::function<void()> fn);      // when killed (not when its target dies)

    void Pause();
    void Play();  // resumes a paused tween; a completed one needs Restart
    void TogglePause();
    void Restart();   // back to the start values and the delay, playing
    void Complete();  // jumps to the end, with OnUpdate and OnComplete
    void Kill(bool complete = false);

    bool operator==(const Tween& o) const;
    std::shared_ptr<detail::TweenCore> core() const { return core_.lock(); }

protected:
    std::weak_ptr<detail::TweenCore> core_;
};

// A timeline of tweens, callbacks and intervals. Nested tweens are driven by their sequence only
// (they are no longer advanced on their own and pausing them is ignored; killing one makes the
// sequence skip it). Their callbacks fire as the sequence reaches them. A tween can join one
// sequence only, before that sequence first advances.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::weak_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    Sequence& Append(const Tween& tween);  // after everything so far
    Sequence& Join(const Tween& tween);    // at the start of the last appended item
    Sequence& Insert(float atTime, const Tween& tween);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atTime, std::function<void()> fn);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
};

enum class PathType { CatmullRom, Linear };

struct PathOptions {
    PathType type = PathType::CatmullRom;
    int resolution = 10;  // straight pieces per section between two points
    // Face the point this fraction of the path's length ahead (0.01 = 1 %); negative: keep the
    // rotation untouched.
    float lookAhead = -1.f;
    Vector3 up = Vec3::up;
    bool local = false;  // points and motion in the parent's space instead of world space
};

// Factories; the tweens belong to the current runtime.
struct Tweens {
    static Tween Move(Transform* t, const Vector3& end, float duration);
    static Tween LocalMove(Transform* t, const Vector3& end, float duration);
    // To local Euler angles, the shortest way round.
    static Tween LocalRotate(Transform* t, const Vector3& endEuler, float duration);
    static Tween Rotate(Transform* t, const Vector3& endEuler, float duration);
    static Tween LocalRotateQuaternion(Transform* t, const Quaternion& end, float duration);
    static Tween Scale(Transform* t, const Vector3& end, float duration);
    // Swings the scale (position) out by `punch` and back to its start `vibrato` times, each swing
    // smaller than the one before; elasticity 0..1 is how far a swing goes past the start the
    // other way. Ends exactly at the start value.
    static Tween PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.f);
    static Tween PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.f);
    // Through `points` starting from the current position (world, or local with options.local).
    static Tween Path(Transform* t, std::vector<Vector3> points, float duration, const PathOptions& options = {});
    // A value reached through a getter and a setter; give it a target with SetTarget to kill it by
    // that target or end it with it.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& end,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end, float duration);
    // Calls fn after `delay` seconds of game time.
    static Tween DelayedCall(float delay, std::function<void()> fn);
    static class Sequence Sequence();

    // Kill the (top-level) tweens of a target; returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int Pause(const Object* target);
    static int Play(const Object* target);
    static bool IsTweening(const Object* target);
    static int ActiveCount();
};

}  // namespace Engine
