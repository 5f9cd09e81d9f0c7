#pragma once
// The automation interface of a run: a script of timed steps and a state dump, both JSON.
// Modules register the actions and dump sections they offer; the app loads the script.
//
//   [{"at": 0.5, "state": "Playing"}, {"at": 2, "joystick": [0.3, 1]}, {"at": 5, "dump": "s.json"}]
//
// "at" is seconds since the start (unscaled time, and the time the app spent in the background);
// each step holds exactly one action key
// (keys of its own options may sit beside it, as the action documents).
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#include "engine/core/JsonParse.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Automation final : public EngineSystem {
public:
    using Action = std::function<void(const Json& step)>;  // throws ScriptError for bad arguments
    // Checks a step's arguments when the script is loaded; throws ScriptError for bad ones.
    using Check = std::function<void(const Json& step)>;
    using Section = std::function<Json()>;

    // A script is written by hand or by a test; anything bigger is a mistake, refused before it
    // fills the memory.
    static constexpr size_t kMaxScriptSteps = 10000;
    static constexpr size_t kMaxScriptBytes = 1 << 20;
    // Exit code of a run whose script step failed.
    static constexpr int kStepFailedExitCode = 4;

    struct StepFailure {
        size_t step;  // 1-based, in the order of the script
        std::string action;
        std::string reason;
        std::string Describe() const;  // "script step 3 (click) failed: ..."
    };

    // optionKeys: further keys the action reads from its step; check, when given, refuses bad
    // arguments at load, so such a script does not start at all.
    void RegisterAction(const std::string& key, Action action, std::vector<std::string> optionKeys = {}, Check check = {});
    void RegisterSection(const std::string& key, Section section);
    bool HasAction(const std::string& key) const { return actions_.count(key) > 0; }

    // Checks every step (a time and exactly one known action); throws ScriptError naming the step.
    void LoadScript(const Json& steps, const std::string& sourceName = "script");
    void LoadScriptFile(const std::string& path);
    // Runs the steps that are due at this unscaled time, in order. A step that fails is logged;
    // failure() keeps the first one, and a run ends on it (exit code kStepFailedExitCode).
    void RunDue(double unscaledTime);
    const std::optional<StepFailure>& failure() const { return failure_; }
    bool scriptFinished() const { return next_ >= steps_.size(); }
    size_t stepCount() const { return steps_.size(); }

    Json Dump() const;
    // Throws std::runtime_error on I/O failure. Invalid UTF-8 in any section is replaced.
    void WriteDump(const std::string& path) const;

    void FrameBegin() override;
    void WhileSuspended(float realDeltaSeconds) override;
    SystemOrder order() const override { return SystemOrder::Script; }

private:
    struct Registered {
        Action action;
        std::vector<std::string> options;
        Check check;
    };
    struct Step {
        double at;
        size_t index;
        std::string key;
        Json body;
    };
    std::map<std::string, Registered> actions_;
    std::vector<std::pair<std::string, Section>> sections_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::optional<StepFailure> failure_;
};

}  // namespace Engine
