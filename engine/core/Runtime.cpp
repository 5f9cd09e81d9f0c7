#include "engine/core/Runtime.hpp"
#include <algorithm>
#include <atomic>
#include <cassert>
#include <string>
#include <typeinfo>
#include "engine/core/Log.hpp"

namespace Engine {
namespace {
Runtime* g_current = nullptr;

// A system may install another one from inside a phase (a lazy Get); walking a copy keeps the
// walk valid, and the newcomer joins from the next phase on.
template <class Fn>
void ForEachSystem(const std::vector<std::unique_ptr<EngineSystem>>& systems, Fn fn) {
    std::vector<EngineSystem*> snapshot;
    snapshot.reserve(systems.size());
    for (auto& s : systems) snapshot.push_back(s.get());
    for (EngineSystem* s : snapshot) fn(*s);
}
}

size_t detail::NextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

size_t detail::NextLocalSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

Runtime::Runtime() : clock_(std::make_unique<SystemClock>()), timeZone_(TimeZone::System()) {
    previous_ = g_current;
    g_current = this;
    scene_ = std::make_unique<Scene>(this);
}

Runtime::~Runtime() {
    Runtime* before = g_current;
    g_current = this;
    // Objects go first: their OnDestroy may still reach the systems.
    scene_->DestroyAll();
    scene_.reset();
    // Then the layers' state: what the objects' OnDestroy read is gone only now.
    for (auto it = localOrder_.rbegin(); it != localOrder_.rend(); ++it) locals_[*it].reset();
    locals_.clear();
    systemsBySlot_.clear();
    while (!systems_.empty()) systems_.pop_back();
    g_current = before == this ? previous_ : before;
}

Runtime& Runtime::Current() {
    if (!g_current) throw std::logic_error("no engine runtime exists");
    return *g_current;
}
Runtime* Runtime::CurrentOrNull() { return g_current; }
void Runtime::MakeCurrent() { g_current = this; }

void* Runtime::AdoptLocal(size_t slot, std::shared_ptr<void> value) {
    if (locals_.size() <= slot) locals_.resize(slot + 1);
    if (!locals_[slot]) localOrder_.push_back(slot);
    locals_[slot] = std::move(value);
    return locals_[slot].get();
}

void Runtime::SetClock(std::unique_ptr<WallClock> clock, bool advanceWithFrames) {
    clock_ = std::move(clock);
    clockFollowsFrames_ = advanceWithFrames && dynamic_cast<ManualClock*>(clock_.get()) != nullptr;
}

LocalDateTime Runtime::LocalNow() const {
    int64_t ns = clock_->NowUtcNanos();
    int64_t s = ns / 1000000000;
    int64_t rem = ns % 1000000000;
    if (rem < 0) {
        rem += 1000000000;
        --s;
    }
    return timeZone_.ToLocal(s, rem);
}

bool Runtime::SlotIsFree(const EngineSystem& system) const {
    const SystemOrder slot = system.order();
    if (slot == SystemOrder::Unordered) return true;
    for (const auto& s : systems_)
        if (s->order() == slot) {
            Log::Error(std::string("AddSystem: slot ") + std::to_string(static_cast<int>(slot)) + " is held by " +
                       typeid(*s).name() + "; " + typeid(system).name() + " is not added");
            assert(false && "two systems in one slot");
            return false;
        }
    return true;
}

void Runtime::SortSystems() {
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void Runtime::PostMessage(std::string objectName, std::string message, std::string arg) {
    std::lock_guard<std::mutex> lock(messageMutex_);
    messages_.push_back({std::move(objectName), std::move(message), std::move(arg)});
}

void Runtime::DeliverMessages() {
    std::vector<PendingMessage> batch;
    {
        std::lock_guard<std::mutex> lock(messageMutex_);
        batch.swap(messages_);
    }
    for (auto& m : batch) {
        GameObject* target = scene_->Find(m.object);
        if (!target) {
            Log::Warning("SendMessage " + m.message + ": no object named '" + m.object + "'");
            continue;
        }
        Ref<GameObject> guard(target);
        bool handled = false;
        std::vector<Ref<Component>> comps;
        for (auto& c : target->components()) comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c && c->HandleMessage(m.message, m.arg)) handled = true;
        if (!handled) Log::Warning("SendMessage " + m.message + " has no receiver on '" + m.object + "'");
    }
}

void Runtime::Step(float realDelta) {
    Runtime* before = g_current;
    g_current = this;
    TimeState& t = time_;
    realDelta = std::max(0.f, realDelta);
    t.realTime += realDelta;
    if (clockFollowsFrames_) static_cast<ManualClock*>(clock_.get())->AdvanceSeconds(realDelta);
    if (suspended_) {
        ForEachSystem(systems_, [&](EngineSystem& s) { s.WhileSuspended(realDelta); });
        g_current = before ? before : this;
        return;
    }
    t.unscaledDeltaTime = realDelta;
    t.unscaledTime += realDelta;
    t.deltaTime = std::min(realDelta, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;
    scheduler_.SetNow(t.time, t.unscaledTime);

    ForEachSystem(systems_, [this](EngineSystem& s) {
        if (!suspended_) s.FrameBegin();
    });
    if (suspended_) {
        // The app left with this frame's input: the frame is not played, and the clocks stand
        // where the last one left them.
        t.time -= t.deltaTime;
        t.unscaledTime -= realDelta;
        t.deltaTime = t.unscaledDeltaTime = 0.f;
        --t.frameCount;
        scheduler_.SetNow(t.time, t.unscaledTime);
        g_current = before ? before : this;
        return;
    }
    DeliverMessages();

    if (t.timeScale > 0.f) {
        t.accumulator += t.deltaTime;
        while (t.accumulator + 1e-7 >= t.fixedDeltaTime) {
            t.accumulator -= t.fixedDeltaTime;
            t.fixedTime += t.fixedDeltaTime;
            t.inFixedStep = true;
            scene_->SamplePoses(t.fixedTime - t.fixedDeltaTime, true);
            scene_->RunFixedUpdate();
            ForEachSystem(systems_, [](EngineSystem& s) { s.FixedStep(); });
            scene_->SamplePoses(t.fixedTime, false);
            ++t.fixedStepCount;
            t.inFixedStep = false;
        }
        if (t.accumulator < 0) t.accumulator = 0;
    }

    scene_->RunStarts();
    scene_->RunUpdate();
    scheduler_.RunFramePhase(t.time, t.unscaledTime);
    ForEachSystem(systems_, [](EngineSystem& s) { s.AfterUpdate(); });
    ForEachSystem(systems_, [](EngineSystem& s) { s.Animate(); });
    scene_->RunLateUpdate();
    scene_->RunOnGUI();
    ForEachSystem(systems_, [](EngineSystem& s) { s.Render(); });
    scheduler_.RunEndOfFramePhase();
    ForEachSystem(systems_, [](EngineSystem& s) { s.FrameEnd(); });
    scene_->FlushDestroys();
    g_current = before ? before : this;
}

void Runtime::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

void Runtime::StepSeconds(double seconds, float dt) {
    double end = time_.realTime + seconds - 1e-9;
    while (time_.realTime < end && !quitRequested_) Step(dt);
}

float Time::deltaTime() {
    auto& t = Runtime::Current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Runtime::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Runtime::Current().time().fixedDeltaTime; }
double Time::time() {
    auto& t = Runtime::Current().time();
    return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() { return Runtime::Current().time().unscaledTime; }
float Time::timeScale() { return Runtime::Current().time().timeScale; }
void Time::SetTimeScale(float s) { Runtime::Current().time().timeScale = std::max(0.f, s); }
int64_t Time::frameCount() { return Runtime::Current().time().frameCount; }

int Application::targetFrameRate() { return Runtime::Current().time().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Runtime::Current().time().targetFrameRate = fps; }
void Application::Quit() { Runtime::Current().RequestQuit(0); }

}  // namespace Engine
