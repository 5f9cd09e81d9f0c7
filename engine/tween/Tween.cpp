#include "engine/tween/Tween.hpp"
#include <algorithm>
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/tween/TweenPath.hpp"

namespace Engine {
namespace detail {

namespace {
constexpr double kTimeEpsilon = 1e-5;

template <class F>
void Call(const F& fn) {
    // A copy: the callback may replace itself on its tween while it runs.
    if (fn) {
        F copy = fn;
        copy();
    }
}
}  // namespace

float TweenCore::EaseAt(float t) const { return customEase ? customEase(t) : EvaluateEase(ease, t); }

bool TweenCore::Goto(double time) {
    if (killed) return false;
    if (TargetDead()) {
        Kill(true);
        return false;
    }
    double end = span();
    if (time > end - kTimeEpsilon) time = end;
    if (time < 0.0) time = 0.0;
    elapsed = time;
    if (time < delay) return true;
    if (!started) {
        started = true;
        Startup();
        Call(onStart);
        if (killed) return false;
    }
    double local = std::min(time - delay, double(duration));
    float fraction = duration > 0.f ? float(local / duration) : 1.f;
    if (!Apply(EaseAt(fraction), local) || killed) return false;
    Call(onUpdate);
    if (killed) return false;
    if (time >= end && !complete) {
        complete = true;
        Call(onComplete);
        if (killed) return false;
        if (autoKill && !parent) Kill(false);
    }
    return !killed;
}

void TweenCore::Rewind() {
    if (started) Apply(EaseAt(0.f), 0.0);
    elapsed = 0.0;
    complete = false;
}

void TweenCore::Kill(bool silent) {
    if (killed) return;
    killed = true;
    playing = false;
    if (!silent) Call(onKill);
}

namespace {

// A value between a start read at startup and an end, through a getter and a setter.
template <class T>
class ValueTween final : public TweenCore {
public:
    using Mix = T (*)(const T&, const T&, float);
    std::function<T()> get;
    std::function<void(T)> set;
    T start{}, end{};
    Mix mix = nullptr;

protected:
    void Startup() override { start = get(); }
    bool Apply(float e, double) override {
        set(mix(start, end, e));
        return !killed;
    }
};

float MixFloat(const float& a, const float& b, float t) { return a + (b - a) * t; }
Vector3 MixVec(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Color MixColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Unclamped, so overshooting eases overshoot the rotation too; glm takes the shorter arc.
Quaternion MixQuat(const Quaternion& a, const Quaternion& b, float t) { return glm::normalize(glm::slerp(a, b, t)); }

// Offset factor of a punch at eased time e: `vibrato` sine lobes of falling height, alternately
// outwards and (scaled by elasticity) back past the start.
float PunchFactor(float e, int vibrato, float elasticity) {
    if (e <= 0.f || e >= 1.f) return 0.f;
    int n = std::max(1, vibrato);
    float x = e * float(n);
    int j = std::min(int(x), n - 1);
    float lobe = std::sin((x - float(j)) * Mathf::PI);
    float height = float(n - j) / float(n);
    return (j % 2 == 0 ? lobe : -lobe * Mathf::Clamp01(elasticity)) * height;
}

class PunchTween final : public TweenCore {
public:
    std::function<Vector3()> get;
    std::function<void(Vector3)> set;
    Vector3 start{0.f}, punch{0.f};
    int vibrato = 10;
    float elasticity = 1.f;

protected:
    void Startup() override { start = get(); }
    bool Apply(float e, double local) override {
        // The end is exact: the last lobe lands back on the start.
        set(local >= duration ? start : start + punch * PunchFactor(e, vibrato, elasticity));
        return !killed;
    }
};

class PathTween final : public TweenCore {
public:
    Transform* transform = nullptr;  // the target; checked alive before every advance
    std::vector<Vector3> points;
    PathOptions options;
    TweenPath path;

protected:
    Vector3 Position() const { return options.local ? transform->localPosition() : transform->position(); }
    void Startup() override {
        std::vector<Vector3> all;
        all.reserve(points.size() + 1);
        all.push_back(Position());
        all.insert(all.end(), points.begin(), points.end());
        path.Build(all, options.type, options.resolution);
    }
    bool Apply(float e, double) override {
        Vector3 p = path.PointAt(e);
        if (options.local)
            transform->SetLocalPosition(p);
        else
            transform->SetPosition(p);
        if (options.lookAhead >= 0.f && path.length() > 0.f) {
            float la = std::max(options.lookAhead, 1e-4f);
            Vector3 dir = path.PointAt(e + la) - p;
            // At the end nothing lies ahead: keep facing along the last stretch.
            if (glm::length(dir) < 1e-6f) dir = p - path.PointAt(e - la);
            if (glm::length(dir) >= 1e-6f) {
                Quaternion q = LookRotation(dir, options.up);
                if (options.local)
                    transform->SetLocalRotation(q);
                else
                    transform->SetRotation(q);
            }
        }
        return !killed;
    }
};

class IntervalTween final : public TweenCore {
protected:
    bool Apply(float, double) override { return !killed; }
};

}  // namespace

class SequenceCore final : public TweenCore {
public:
    struct Item {
        double start = 0.0;
        std::shared_ptr<TweenCore> tween;  // or a callback
        std::function<void()> callback;
        bool fired = false;
        double end() const { return start + (tween ? tween->span() : 0.0); }
    };
    std::vector<Item> items;
    double cursor = 0.0;     // end of the timeline built so far (intervals included)
    double lastStart = 0.0;  // start of the last appended item, for Join

    SequenceCore() { ease = Ease::Linear; }

    void RecomputeDuration() {
        double d = cursor;
        for (auto& it : items) d = std::max(d, it.end());
        duration = float(d);
    }
    bool Accepts(const std::shared_ptr<TweenCore>& t) {
        if (started || killed) {
            Log::Error("Sequence: cannot add to a sequence that has started");
            return false;
        }
        if (!t || t->killed || t->parent || t->started || t.get() == this) {
            Log::Error("Sequence: the tween is dead, already nested or already running");
            return false;
        }
        return true;
    }
    void Add(double at, std::shared_ptr<TweenCore> t) {
        if (manager) manager->Detach(t.get());
        t->parent = this;
        t->playing = true;
        Item it;
        it.start = at;
        it.tween = std::move(t);
        lastStart = at;
        cursor = std::max(cursor, it.end());
        items.push_back(std::move(it));
        RecomputeDuration();
    }
    void AddCallback(double at, std::function<void()> fn) {
        Item it;
        it.start = at;
        it.callback = std::move(fn);
        lastStart = at;
        cursor = std::max(cursor, at);
        items.push_back(std::move(it));
        RecomputeDuration();
    }

    void Rewind() override {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            it->fired = false;
            if (it->tween && !it->tween->killed) it->tween->Rewind();
        }
        elapsed = 0.0;
        complete = false;
    }

protected:
    void Startup() override {
        RecomputeDuration();
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
    }
    bool Apply(float e, double) override {
        double t = double(e) * double(duration);
        if (t > double(duration) - kTimeEpsilon) t = duration;
        // Items are in start order, so everything that a jump passes runs in timeline order.
        for (auto& it : items) {
            if (t + kTimeEpsilon < it.start) break;
            if (it.tween) {
                if (!it.tween->killed && !it.tween->complete) it.tween->Goto(t - it.start);
            } else if (!it.fired) {
                it.fired = true;
                Call(it.callback);
            }
            if (killed) return false;
        }
        return true;
    }
};

}  // namespace detail

using detail::TweenCore;

namespace {
TweenManager& Manager() { return TweenManager::Get(Runtime::Current()); }

template <class C>
std::shared_ptr<C> Make(float duration, const Object* target) {
    auto c = std::make_shared<C>();
    c->duration = std::max(0.f, duration);
    if (target) {
        c->target = Ref<Object>(const_cast<Object*>(target));
        c->hasTarget = true;
    }
    Manager().Add(c);
    return c;
}

template <class T>
Tween MakeValue(std::function<T()> get, std::function<void(T)> set, const T& end, float duration, const Object* target,
                T (*mix)(const T&, const T&, float)) {
    auto c = Make<detail::ValueTween<T>>(duration, target);
    c->get = std::move(get);
    c->set = std::move(set);
    c->end = end;
    c->mix = mix;
    return Tween(c);
}

bool CheckTransform(const Transform* t, const char* what) {
    if (t) return true;
    Log::Error(std::string("Tweens::") + what + ": no transform");
    return false;
}

detail::SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& c) {
    return dynamic_cast<detail::SequenceCore*>(c.get());
}
}  // namespace

// ---- handle ----

bool Tween::IsActive() const {
    auto c = core_.lock();
    return c && !c->killed;
}
bool Tween::IsPlaying() const {
    auto c = core_.lock();
    return c && !c->killed && c->playing && !c->complete;
}
bool Tween::IsComplete() const {
    auto c = core_.lock();
    return c && !c->killed && c->complete;
}
float Tween::Duration() const {
    auto c = core_.lock();
    return c && !c->killed ? c->duration : 0.f;
}
float Tween::Delay() const {
    auto c = core_.lock();
    return c && !c->killed ? c->delay : 0.f;
}
float Tween::Elapsed() const {
    auto c = core_.lock();
    if (!c || c->killed) return 0.f;
    return float(std::clamp(c->elapsed - c->delay, 0.0, double(c->duration)));
}

#define WITH_CORE(body)                           \
    if (auto c = core_.lock(); c && !c->killed) { \
        body;                                     \
    }                                             \
    return *this

Tween& Tween::SetEase(Ease ease) { WITH_CORE(c->ease = ease; c->customEase = nullptr); }
Tween& Tween::SetEase(const AnimationCurve& curve) {
    WITH_CORE(c->customEase = [curve](float t) { return curve.Evaluate(t); });
}
Tween& Tween::SetDelay(float seconds) { WITH_CORE(c->delay = std::max(0.f, seconds)); }
Tween& Tween::SetAutoKill(bool autoKill) { WITH_CORE(c->autoKill = autoKill); }
Tween& Tween::SetTarget(const Object* target) {
    WITH_CORE(c->target = Ref<Object>(const_cast<Object*>(target)); c->hasTarget = target != nullptr);
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) { WITH_CORE(c->ignoreTimeScale = ignore); }
Tween& Tween::SetUpdateInFixedStep(bool fixed) { WITH_CORE(c->fixedStep = fixed); }
Tween& Tween::OnStart(std::function<void()> fn) { WITH_CORE(c->onStart = std::move(fn)); }
Tween& Tween::OnUpdate(std::function<void()> fn) { WITH_CORE(c->onUpdate = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { WITH_CORE(c->onComplete = std::move(fn)); }
Tween& Tween::OnKill(std::function<void()> fn) { WITH_CORE(c->onKill = std::move(fn)); }
#undef WITH_CORE

void Tween::Pause() {
    if (auto c = core_.lock(); c && !c->killed && !c->parent) c->playing = false;
}
void Tween::Play() {
    if (auto c = core_.lock(); c && !c->killed && !c->parent && !c->complete) c->playing = true;
}
void Tween::TogglePause() {
    if (IsPlaying())
        Pause();
    else
        Play();
}
void Tween::Restart() {
    auto c = core_.lock();
    if (!c || c->killed || c->parent) return;
    c->Rewind();
    c->playing = true;
}
void Tween::Complete() {
    auto c = core_.lock();
    if (!c || c->killed || c->parent || c->complete) return;
    c->Goto(c->span());
}
void Tween::Kill(bool complete) {
    auto c = core_.lock();
    if (!c || c->killed) return;
    if (complete && !c->complete && !c->parent) c->Goto(c->span());
    c->Kill(false);
}
bool Tween::operator==(const Tween& o) const { return !core_.owner_before(o.core_) && !o.core_.owner_before(core_); }

// ---- sequence ----

Sequence& Sequence::Append(const Tween& tween) {
    auto c = core();
    auto* s = AsSequence(c);
    auto t = tween.core();
    if (s && s->Accepts(t)) s->Add(s->cursor, std::move(t));
    return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
    auto c = core();
    auto* s = AsSequence(c);
    auto t = tween.core();
    if (s && s->Accepts(t)) s->Add(s->lastStart, std::move(t));
    return *this;
}
Sequence& Sequence::Insert(float atTime, const Tween& tween) {
    auto c = core();
    auto* s = AsSequence(c);
    auto t = tween.core();
    if (s && s->Accepts(t)) {
        double last = s->lastStart;
        s->Add(std::max(0.f, atTime), std::move(t));
        s->lastStart = last;
    }
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto c = core();
    if (auto* s = AsSequence(c); s && !s->started && !s->killed) s->AddCallback(s->cursor, std::move(fn));
    return *this;
}
Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    auto c = core();
    if (auto* s = AsSequence(c); s && !s->started && !s->killed) {
        double last = s->lastStart;
        s->AddCallback(std::max(0.f, atTime), std::move(fn));
        s->lastStart = last;
    }
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    auto c = core();
    if (auto* s = AsSequence(c); s && !s->started && !s->killed) {
        s->cursor += std::max(0.f, seconds);
        s->RecomputeDuration();
    }
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    auto c = core();
    if (auto* s = AsSequence(c); s && !s->started && !s->killed) {
        double d = std::max(0.f, seconds);
        for (auto& it : s->items) it.start += d;
        s->cursor += d;
        s->lastStart += d;
        s->RecomputeDuration();
    }
    return *this;
}

// ---- factories ----

Tween Tweens::Move(Transform* t, const Vector3& end, float duration) {
    if (!CheckTransform(t, "Move")) return {};
    return MakeValue<Vector3>([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, duration, t,
                              detail::MixVec);
}
Tween Tweens::LocalMove(Transform* t, const Vector3& end, float duration) {
    if (!CheckTransform(t, "LocalMove")) return {};
    return MakeValue<Vector3>([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end,
                              duration, t, detail::MixVec);
}
Tween Tweens::LocalRotateQuaternion(Transform* t, const Quaternion& end, float duration) {
    if (!CheckTransform(t, "LocalRotate")) return {};
    return MakeValue<Quaternion>([t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); },
                                 glm::normalize(end), duration, t, detail::MixQuat);
}
Tween Tweens::LocalRotate(Transform* t, const Vector3& endEuler, float duration) {
    return LocalRotateQuaternion(t, Euler(endEuler), duration);
}
Tween Tweens::Rotate(Transform* t, const Vector3& endEuler, float duration) {
    if (!CheckTransform(t, "Rotate")) return {};
    return MakeValue<Quaternion>([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, Euler(endEuler),
                                 duration, t, detail::MixQuat);
}
Tween Tweens::Scale(Transform* t, const Vector3& end, float duration) {
    if (!CheckTransform(t, "Scale")) return {};
    return MakeValue<Vector3>([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, duration, t,
                              detail::MixVec);
}

namespace {
Tween MakePunch(Transform* t, bool scale, const Vector3& punch, float duration, int vibrato, float elasticity) {
    auto c = Make<detail::PunchTween>(duration, t);
    if (scale) {
        c->get = [t] { return t->localScale(); };
        c->set = [t](Vector3 v) { t->SetLocalScale(v); };
    } else {
        c->get = [t] { return t->localPosition(); };
        c->set = [t](Vector3 v) { t->SetLocalPosition(v); };
    }
    c->punch = punch;
    c->vibrato = vibrato;
    c->elasticity = elasticity;
    return Tween(c);
}
}  // namespace

Tween Tweens::PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    if (!CheckTransform(t, "PunchScale")) return {};
    return MakePunch(t, true, punch, duration, vibrato, elasticity);
}
Tween Tweens::PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    if (!CheckTransform(t, "PunchPosition")) return {};
    return MakePunch(t, false, punch, duration, vibrato, elasticity);
}

Tween Tweens::Path(Transform* t, std::vector<Vector3> points, float duration, const PathOptions& options) {
    if (!CheckTransform(t, "Path")) return {};
    auto c = Make<detail::PathTween>(duration, t);
    c->transform = t;
    c->points = std::move(points);
    c->options = options;
    return Tween(c);
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    return MakeValue<float>(std::move(getter), std::move(setter), end, duration, nullptr, detail::MixFloat);
}
Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& end,
                 float duration) {
    return MakeValue<Vector3>(std::move(getter), std::move(setter), end, duration, nullptr, detail::MixVec);
}
Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& end, float duration) {
    return MakeValue<Color>(std::move(getter), std::move(setter), end, duration, nullptr, detail::MixColor);
}

Tween Tweens::DelayedCall(float delay, std::function<void()> fn) {
    auto c = Make<detail::IntervalTween>(0.f, nullptr);
    c->delay = std::max(0.f, delay);
    c->onComplete = std::move(fn);
    return Tween(c);
}

Sequence Tweens::Sequence() {
    auto c = Make<detail::SequenceCore>(0.f, nullptr);
    c->manager = &Manager();
    return ::Engine::Sequence(c);
}

namespace {
template <class F>
int ForTarget(const Object* target, F&& fn) {
    if (!target) return 0;
    // A copy: the calls may start or kill tweens.
    auto list = Manager().tweens();
    int n = 0;
    for (auto& c : list)
        if (!c->killed && !c->parent && c->hasTarget && c->target.get() == target) {
            fn(*c);
            ++n;
        }
    return n;
}
}  // namespace

int Tweens::Kill(const Object* target, bool complete) {
    return ForTarget(target, [complete](TweenCore& c) {
        if (complete && !c.complete) c.Goto(c.span());
        c.Kill(false);
    });
}
int Tweens::KillAll(bool complete) {
    auto list = Manager().tweens();
    int n = 0;
    for (auto& c : list)
        if (!c->killed && !c->parent) {
            if (complete && !c->complete) c->Goto(c->span());
            c->Kill(false);
            ++n;
        }
    return n;
}
int Tweens::Pause(const Object* target) {
    return ForTarget(target, [](TweenCore& c) { c.playing = false; });
}
int Tweens::Play(const Object* target) {
    return ForTarget(target, [](TweenCore& c) {
        if (!c.complete) c.playing = true;
    });
}
bool Tweens::IsTweening(const Object* target) {
    return ForTarget(target, [](TweenCore&) {}) > 0;
}
int Tweens::ActiveCount() { return Manager().ActiveCount(); }

// ---- manager ----

TweenManager& TweenManager::Get(Runtime& runtime) {
    if (auto* m = runtime.GetSystem<TweenManager>()) return *m;
    return *runtime.AddSystem(std::unique_ptr<TweenManager>(new TweenManager(runtime)));
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    tween->manager = this;
    tweens_.push_back(std::move(tween));
}

void TweenManager::Detach(TweenCore* tween) {
    auto it = std::find_if(tweens_.begin(), tweens_.end(), [tween](const auto& p) { return p.get() == tween; });
    if (it != tweens_.end()) tweens_.erase(it);
}

int TweenManager::ActiveCount() const {
    return int(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& c) { return !c->killed; }));
}

void TweenManager::Animate() {
    const TimeState& t = runtime_.time();
    Advance(false, t.deltaTime, std::min(t.unscaledDeltaTime, t.maximumDeltaTime));
}

void TweenManager::FixedStep() {
    // Fixed steps run only while game time moves: a tween advanced there follows game time.
    const double step = runtime_.time().fixedDeltaTime;
    Advance(true, step, step);
}

void TweenManager::Advance(bool fixedStep, double scaled, double unscaled) {
    // Tweens started by callbacks during this pass wait for the next one.
    std::vector<std::shared_ptr<TweenCore>> pass = tweens_;
    for (auto& c : pass) {
        if (c->killed || c->parent || c->fixedStep != fixedStep) continue;
        if (c->TargetDead()) {
            c->Kill(true);
            continue;
        }
        if (!c->playing || c->complete) continue;
        double dt = c->ignoreTimeScale ? unscaled : scaled;
        if (dt <= 0.0) continue;
        c->Goto(c->elapsed + dt);
    }
    std::erase_if(tweens_, [](const auto& c) { return c->killed; });
}

}  // namespace Engine
