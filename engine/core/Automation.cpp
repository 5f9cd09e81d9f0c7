#include "engine/core/Automation.hpp"
#include <algorithm>
#include <fstream>
#include <sstream>
#include "engine/core/Log.hpp"

namespace Engine {

void Automation::RegisterAction(const std::string& key, Action action, std::vector<std::string> optionKeys) {
    actions_[key] = {std::move(action), std::move(optionKeys)};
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
    std::vector<Step> loaded;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Json& s = steps[i];
        std::string where = src + ": step " + std::to_string(i + 1);
        if (!s.is_object()) throw ScriptError(where + ": not an object");
        if (!s.contains("at") || !s["at"].is_number()) throw ScriptError(where + ": field 'at' must be a number of seconds");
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
        loaded.push_back({at, key, s});
    }
    std::stable_sort(loaded.begin(), loaded.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    steps_ = std::move(loaded);
    next_ = 0;
}

void Automation::LoadScriptFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ScriptError(path + ": cannot be read");
    Json j;
    try {
        j = Json::parse(in);
    } catch (const std::exception& e) {
        throw ScriptError(path + ": not valid JSON: " + e.what());
    }
    LoadScript(j, path);
}

void Automation::RunDue(double now) {
    while (next_ < steps_.size() && steps_[next_].at <= now + 1e-9) {
        Step& s = steps_[next_++];
        try {
            actions_[s.key].action(s.body);
        } catch (const std::exception& e) {
            Log::Error("script step at " + std::to_string(s.at) + " (" + s.key + ") failed: " + e.what());
        }
    }
}

void Automation::FrameBegin() { RunDue(Runtime::Current().time().unscaledTime); }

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
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    if (!o) throw std::runtime_error(path + ": cannot be written");
    o << Dump().dump(2) << "\n";
    if (!o) throw std::runtime_error(path + ": write failed");
}

}  // namespace Engine
