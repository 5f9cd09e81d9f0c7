#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>
#include "engine/core/Clock.hpp"
#include "engine/core/CoroutineScheduler.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Scene.hpp"

namespace Engine {

struct TimeState {
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    float timeScale = 1.f;
    float deltaTime = 0.f;          // scaled frame time (fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0.f;  // real frame time
    double time = 0.0;              // game time: sum of scaled frame times
    double unscaledTime = 0.0;
    // Real time since the start, the time the app spent suspended included (scripts and run
    // limits keep it; the game's clocks do not).
    double realTime = 0.0;
    double fixedTime = 0.0;
    double accumulator = 0.0;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
};

// Where a system runs within each phase, earliest first. This list is the whole order of the
// frame's systems; each system takes its own slot, so no two share one (AddSystem refuses a
// second), except Unordered.
enum class SystemOrder : int {
    Script = -1000,  // scripted steps, so what they queue is read by the devices in the same frame
    Devices,         // window and pointer events
    Network,         // finished web requests resume their sequences
    Host,            // the native host's answers
    Simulation,      // the physics step
    Deformation,     // bent meshes follow their splines, before the camera and the renderer
    CameraRig,       // the active virtual camera places the real one, before the renderer
    Unordered = 0,   // systems whose place in a phase does not matter
    Ui,              // pointer routing, after the devices and before game code
    WindowInput,     // window keys and stick, after the UI has read the frame's events
    Audio,           // sources follow their objects, before the frame is presented
    Present,         // draws the frame
    Record,          // tools that record the finished frame (traces)
};

// A module that runs in the frame's phases (physics, tweens, audio, renderer, platform).
// The core calls these; it knows nothing else of the module.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FrameBegin() {}   // input, before queued messages
    virtual void FixedStep() {}    // after every component's FixedUpdate, once per fixed step
    virtual void AfterUpdate() {}  // after Update and the frame's timed sequences
    virtual void Animate() {}      // after AfterUpdate, before LateUpdate: timed motions advance
    virtual void Render() {}       // after LateUpdate
    virtual void FrameEnd() {}     // after end-of-frame sequences, before deferred destroys
    // Instead of a frame while the app is suspended (in the background): game and unscaled time,
    // sequences, timers, tweens and drawing all stand still. Devices, scripts and sound run on.
    virtual void WhileSuspended(float realDeltaSeconds) {}
    virtual SystemOrder order() const { return SystemOrder::Unordered; }
};

// The engine: the scene, the frame loop, time, timed sequences, messages, resources and the
// systems. One is current at a time (the static facades Time, Random, Resources... reach it).
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* CurrentOrNull();
    void MakeCurrent();

    Scene& scene() { return *scene_; }
    CoroutineScheduler& scheduler() { return scheduler_; }
    RandomSource& random() { return random_; }
    ResourceRegistry& resources() { return resources_; }
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }

    WallClock& clock() { return *clock_; }
    void SetClock(std::unique_ptr<WallClock> clock, bool advanceWithFrames = false);
    const TimeZone& timeZone() const { return timeZone_; }
    void SetTimeZone(TimeZone tz) { timeZone_ = std::move(tz); }
    LocalDateTime LocalNow() const;

    // One frame of the given real duration (see the frame order in the design notes); while
    // suspended, only real time passes and the systems' WhileSuspended runs.
    void Step(float realDeltaSeconds);
    // The app went to the background (true) or came back: the game's clocks stop and go on
    // from where they stood.
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    bool suspended() const { return suspended_; }
    void StepFrames(int frames, float realDeltaSeconds = 1.f / 60.f);
    // Steps frames until at least the given unscaled seconds have passed.
    void StepSeconds(double seconds, float realDeltaSeconds = 1.f / 60.f);

    // Null, with an error logged (and an assert in debug builds), when another system holds its slot.
    template <class T>
    T* AddSystem(std::unique_ptr<T> system);
    template <class T>
    T* GetSystem() const;

    // Queue a named message with one string argument for the object of that name; delivered on the
    // main thread at the start of the next frame. Safe to call from any thread.
    void PostMessage(std::string objectName, std::string message, std::string arg);
    void DeliverMessages();

    // The values of the RuntimeLocal slots (engine/core/RuntimeLocal.hpp): state of the layers
    // above that belongs to this runtime. Null until the slot's first use here.
    void* FindLocal(size_t slot) const { return slot < locals_.size() ? locals_[slot].get() : nullptr; }
    // Takes the value; it ends with the runtime, after the objects, newest first.
    void* AdoptLocal(size_t slot, std::shared_ptr<void> value);

    void RequestQuit(int code = 0) {
        quitRequested_ = true;
        quitCode_ = code;
    }
    bool quitRequested() const { return quitRequested_; }
    int quitCode() const { return quitCode_; }

private:
    bool SlotIsFree(const EngineSystem& system) const;
    void SortSystems();
    TimeState time_;
    std::unique_ptr<Scene> scene_;
    CoroutineScheduler scheduler_;
    RandomSource random_;
    ResourceRegistry resources_;
    std::unique_ptr<WallClock> clock_;
    bool clockFollowsFrames_ = false;
    TimeZone timeZone_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    // By SystemSlot<T>(): a look-up is an index, not a hash of the type's name.
    std::vector<EngineSystem*> systemsBySlot_;
    struct PendingMessage {
        std::string object, message, arg;
    };
    std::mutex messageMutex_;
    std::vector<PendingMessage> messages_;
    bool quitRequested_ = false;
    int quitCode_ = 0;
    bool suspended_ = false;
    std::vector<std::shared_ptr<void>> locals_;
    std::vector<size_t> localOrder_;
    Runtime* previous_ = nullptr;
};

namespace detail {
size_t NextSystemSlot();
size_t NextLocalSlot();
// A small number per system type, the same in every runtime of the process.
template <class T>
size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
}
}  // namespace detail

template <class T>
T* Runtime::AddSystem(std::unique_ptr<T> system) {
    if (!SlotIsFree(*system)) return nullptr;
    T* raw = system.get();
    const size_t slot = detail::SystemSlot<T>();
    if (systemsBySlot_.size() <= slot) systemsBySlot_.resize(slot + 1, nullptr);
    systemsBySlot_[slot] = raw;
    systems_.push_back(std::move(system));
    SortSystems();
    return raw;
}

template <class T>
T* Runtime::GetSystem() const {
    const size_t slot = detail::SystemSlot<T>();
    return slot < systemsBySlot_.size() ? static_cast<T*>(systemsBySlot_[slot]) : nullptr;
}

// Static access to the current runtime's time.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
};

struct Application {
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static void Quit();
};

template <class T>
std::shared_ptr<T> Resources::Load(const std::string& path) {
    return Runtime::Current().resources().Load<T>(path);
}

}  // namespace Engine
