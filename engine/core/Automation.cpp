#include "engine/core/Automation.hpp"
#include <algorithm>
#include <fstream>
#include <sstream>
#include "engine/core/Log.hpp"

namespace Engine {

void Automation::RegisterAction(const std::string& key, Action action, std::vector<std::string> optionKeys, Check check) {
    actions_[key] = {std::move(action), std::move(optionKeys), std::move(check)};
}

void Automation::RegisterSection(const std::string& key, Section section) {
    for (auto& s : sections_)
        if (s.first == key) {
            s.second = std::move(section);
            return;
        }
    sections_.emplace_back(key, std::move(section));
}

void Automation::LoadScript(const Json& steps, const std::string& src) {
    if (!steps.is_array()) throw ScriptError(src + ": a script is a JSON array of steps");
    if (steps.size() > kMaxScriptSteps)
        throw ScriptError(src + ": " + std::to_string(steps.size()) + " steps, more than the " +
                          std::to_string(kMaxScriptSteps) + " a script may hold");
    std::vector<Step> loaded;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Json& s = steps[i];
        std::string where = src + ": step " + std::to_string(i + 1);
        if (!s.is_object()) throw ScriptError(where + ": not an object");
        if (!s.contains("at") || !s["at"].is_number())
            throw ScriptError(where + ": field 'at' must be a number of seconds");
        double at = s["at"].get<double>();
        if (at < 0) throw ScriptError(where + ": field 'at' must not be negative");
        std::string key;
        for (auto it = s.begin(); it != s.end(); ++it) {
            if (it.key() == "at") continue;
            if (actions_.count(it.key())) {
                if (!key.empty()) throw ScriptError(where + ": more than one action ('" + key + "', '" + it.key() + "')");
                key = it.key();
            }
        }
        if (key.empty()) {
            std::string known;
            for (auto& [k, v] : actions_) known += (known.empty() ? "" : ", ") + k;
            throw ScriptError(where + ": no known action (known: " + known + ")");
        }
        auto& opts = actions_[key].options;
        for (auto it = s.begin(); it != s.end(); ++it)
            if (it.key() != "at" && it.key() != key && std::find(opts.begin(), opts.end(), it.key()) == opts.end())
                throw ScriptError(where + ": unknown field '" + it.key() + "' for action '" + key + "'");
        if (const Check& check = actions_[key].check) {
            try {
                check(s);
            } catch (const ScriptError& e) {
                throw ScriptError(where + " (" + key + "): " + e.what());
            }
        }
        loaded.push_back({at, i + 1, key, s});
    }
    std::stable_sort(loaded.begin(), loaded.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    steps_ = std::move(loaded);
    next_ = 0;
    failure_.reset();
}

void Automation::LoadScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(path + ": cannot be read");
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) throw ScriptError(path + ": cannot be read");
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes)
        throw ScriptError(path + ": larger than the " + std::to_string(kMaxScriptBytes >> 10) + " KiB a script may be");
    JsonParseError error;
    auto j = ParseJson(text, &error);
    if (!j) throw ScriptError(path + ": " + error.Describe());
    LoadScript(*j, path);
}

std::string Automation::StepFailure::Describe() const {
    return "script step " + std::to_string(step) + " (" + action + ") failed: " + reason;
}

void Automation::RunDue(double now) {
    while (next_ < steps_.size() && steps_[next_].at <= now + 1e-9) {
        Step& s = steps_[next_++];
        try {
            actions_[s.key].action(s.body);
        } catch (const std::exception& e) {
            StepFailure failure{s.index, s.key, e.what()};
            Log::Error(failure.Describe());
            if (!failure_) failure_ = std::move(failure);
        }
    }
}

void Automation::FrameBegin() { RunDue(Runtime::Current().time().realTime); }
void Automation::WhileSuspended(float) { RunDue(Runtime::Current().time().realTime); }

Json Automation::Dump() const {
    Json out = Json::object();
    for (auto& [k, section] : sections_) {
        try {
            out[k] = section();
        } catch (const std::exception& e) {
            out[k] = Json{{"error", e.what()}};
        }
    }
    return out;
}

void Automation::WriteDump(const std::string& path) const {
    // The text is made before the file is opened, so a failure cannot leave an empty file.
    std::string text = Dump().dump(2, ' ', false, Json::error_handler_t::replace);
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    if (!o) throw std::runtime_error(path + ": cannot be written");
    o << text << "\n";
    if (!o) throw std::runtime_error(path + ": write failed");
}

}  // namespace Engine
