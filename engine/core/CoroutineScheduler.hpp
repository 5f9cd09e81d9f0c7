#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Coroutine.hpp"
#include "engine/core/Object.hpp"

namespace Engine {

class Component;

// Resumes timed sequences and runs delayed calls for one runtime.
class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    ~CoroutineScheduler();
    Coroutine Start(Component* owner, IEnumerator routine, const std::shared_ptr<CoroutineState>& parent = nullptr);
    void Stop(const std::shared_ptr<CoroutineState>& s);

    // Sequence phase: delayed calls due, then sequences waiting for the next frame, for seconds
    // (game or real) or for a condition, in the order in which they began to wait.
    void RunFramePhase(double gameTime, double realTime);
    void RunEndOfFramePhase();
    void SetNow(double gameTime, double realTime) {
        now_ = gameTime;
        realNow_ = realTime;
    }

    void Schedule(CoroutineState* s, WaitKind kind, double value);
    void ScheduleUntil(CoroutineState* s, std::function<bool()> predicate);

    struct InvokeEntry {
        Ref<Component> owner;
        std::function<void()> fn;
        std::string key;
        double due = 0;
        double period = -1;  // < 0: once
        bool cancelled = false;
    };
    void AddInvoke(Component* owner, std::function<void()> fn, double delay, double period, std::string key);
    void CancelInvokes(const Component* owner, const std::string* key);
    bool HasInvokes(const Component* owner, const std::string* key) const;

private:
    struct Entry {
        std::shared_ptr<CoroutineState> state;
        uint64_t serial;
    };
    void Resume(const std::shared_ptr<CoroutineState>& s);
    void Finish(const std::shared_ptr<CoroutineState>& s);
    void DestroyFrame(CoroutineState& s);
    std::vector<Entry> frameWaits_;
    std::vector<Entry> endOfFrame_;
    std::vector<std::shared_ptr<InvokeEntry>> invokes_;
    double now_ = 0, realNow_ = 0;
};

}  // namespace Engine
