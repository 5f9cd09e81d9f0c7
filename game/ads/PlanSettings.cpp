#include "game/ads/PlanSettings.hpp"
#include <stdexcept>
#include "engine/io/JsonFile.hpp"

namespace Wyrmpath {
using namespace Engine;

std::string NormalisePlanServer(const std::string& text) {
    std::string s = text;
    while (!s.empty() && s.back() == '/') s.pop_back();
    std::string rest = s;
    if (auto p = s.find("://"); p != std::string::npos) {
        std::string scheme = s.substr(0, p);
        if (scheme != "http" && scheme != "https")
            throw std::invalid_argument("plan server '" + text + "' must use http or https");
        rest = s.substr(p + 3);
    } else {
        s = "http://" + s;
    }
    if (rest.empty()) throw std::invalid_argument("plan server is empty");
    for (char c : rest)
        if (c == '/' || c == '?' || c == '#' || c == '@' || static_cast<unsigned char>(c) <= ' ')
            throw std::invalid_argument("plan server '" + text + "' must be a host with an optional port");
    return s;
}

void CheckPlanId(const std::string& id) {
    bool ok = !id.empty() && id.size() <= 64;
    for (char c : id)
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-');
    if (!ok || id == "." || id == "..")
        throw std::invalid_argument("plan identifier '" + id + "' must be 1 to 64 letters, digits, '_', '.' or '-'");
}

PlanSettings LoadPlanSettings(const std::string& path) {
    Json doc = LoadJsonFile(path);  // the reader keeps a reference to it
    JsonReader r(doc, path);
    PlanSettings s;
    auto fail = [&](const std::string& field, const std::string& why) -> ConfigError {
        return ConfigError(path + ": field '" + field + "': " + why);
    };
    try {
        s.server = NormalisePlanServer(r.String("server", s.server));
    } catch (const std::invalid_argument& e) {
        throw fail("server", e.what());
    }
    s.planId = r.String("planId", s.planId);
    try {
        CheckPlanId(s.planId);
    } catch (const std::invalid_argument& e) {
        throw fail("planId", e.what());
    }
    s.switchPath = r.String("switchPath", s.switchPath);
    if (s.switchPath.empty() || s.switchPath.front() != '/' || s.switchPath.find_first_of("?# ") != std::string::npos)
        throw fail("switchPath", "must be a path starting with '/'");
    s.timeoutSeconds = r.Float("timeoutSeconds", static_cast<float>(s.timeoutSeconds));
    if (!(s.timeoutSeconds > 0 && s.timeoutSeconds <= 120)) throw fail("timeoutSeconds", "must be above 0 and at most 120");
    return s;
}

}  // namespace Wyrmpath
