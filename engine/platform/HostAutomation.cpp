#include "engine/platform/HostAutomation.hpp"
#include "engine/platform/NativeHost.hpp"
#include "engine/platform/NativeHostSubstitute.hpp"
#include "engine/platform/Reachability.hpp"

namespace Engine {

namespace {
std::string StringField(const Json& step, const char* key, const std::string& fallback) {
    if (!step.contains(key)) return fallback;
    if (!step[key].is_string()) throw ScriptError(std::string("field '") + key + "' must be a string");
    return step[key].get<std::string>();
}

Json ArgsJson(const HostArgs& args) {
    Json out = Json::array();
    for (const auto& a : args) {
        if (const auto* n = std::get_if<int32_t>(&a))
            out.push_back(*n);
        else if (const auto* b = std::get_if<bool>(&a))
            out.push_back(*b);
        else
            out.push_back(std::get<std::string>(a));
    }
    return out;
}
}  // namespace

void RegisterHostAutomation(Runtime& rt, Automation& automation) {
    Runtime* runtime = &rt;
    // Installed now rather than from inside a script step.
    NativeHostBridge::Get(rt);
    Reachability::Get(rt);
    automation.RegisterAction("host",
                              [runtime](const Json& step) {
                                  std::string message = StringField(step, "host", "");
                                  if (message.empty()) throw ScriptError("field 'host' must name a message");
                                  std::string arg = StringField(step, "arg", "");
                                  std::string object = StringField(step, "object", "");
                                  if (auto* sub = NativeHostBridge::Get(*runtime).hostAs<SubstituteHost>())
                                      sub->Respond(message, arg, object);
                                  else
                                      runtime->PostMessage(object.empty() ? kHostReceiver : object, message, arg);
                              },
                              {"arg", "object"});

    automation.RegisterAction("hostPolicy", [runtime](const Json& step) {
        std::string text = StringField(step, "hostPolicy", "");
        auto policy = ParseVideoPolicy(text);
        if (!policy) throw ScriptError("host policy '" + text + "' is not reward, fail, silent or ask");
        auto* sub = NativeHostBridge::Get(*runtime).hostAs<SubstituteHost>();
        if (!sub) throw ScriptError("this run's native host takes no policy");
        sub->SetVideoPolicy(*policy);
    });

    automation.RegisterAction("reachability", [runtime](const Json& step) {
        std::string text = StringField(step, "reachability", "");
        auto& reachability = Reachability::Get(*runtime);
        if (text == "system") {
            reachability.ClearForced();
        } else if (auto value = ParseReachability(text)) {
            reachability.Force(*value);
        } else {
            throw ScriptError("reachability '" + text + "' is not none, carrier, lan or system");
        }
    });

    automation.RegisterSection("host", [runtime]() {
        Json out = Json::object();
        auto* sub = NativeHostBridge::Get(*runtime).hostAs<SubstituteHost>();
        if (!sub) return out;
        out["policy"] = ToString(sub->videoPolicy());
        out["bannerVisible"] = sub->bannerVisible();
        out["videoPending"] = sub->videoPending();
        out["interstitials"] = sub->interstitialCount();
        Json calls = Json::array();
        for (const auto& c : sub->recentCalls()) calls.push_back(Json{{"method", c.method}, {"args", ArgsJson(c.args)}});
        out["calls"] = std::move(calls);
        return out;
    });
}

}  // namespace Engine
