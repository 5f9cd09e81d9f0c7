#include "game/ads/PlanSettings.hpp"
#include <cctype>
#include <stdexcept>
#include "engine/io/JsonFile.hpp"

namespace Wyrmpath {
using namespace Engine;

std::string NormalisePlanServer(const std::string& text) {
    std::string scheme = "http", rest = text;
    if (auto p = text.find("://"); p != std::string::npos) {
        scheme = text.substr(0, p);
        if (scheme != "http" && scheme != "https")
            throw std::invalid_argument("plan server '" + text + "' must use http or https");
        rest = text.substr(p + 3);
    }
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty()) throw std::invalid_argument("plan server '" + text + "' names no host");
    const auto bad = [&] {
        return std::invalid_argument("plan server '" + text + "' must be a host with an optional port");
    };
    // host[:port], the host a name, an IPv4 address or a bracketed IPv6 address.
    std::string host = rest, port;
    bool hasPort = false;
    if (rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos) throw bad();
        host = rest.substr(0, close + 1);
        const std::string after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') throw bad();
            port = after.substr(1);
            hasPort = true;
        }
        for (char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') throw bad();
        if (host.size() < 3) throw bad();
    } else {
        if (auto colon = rest.find(':'); colon != std::string::npos) {
            host = rest.substr(0, colon);
            port = rest.substr(colon + 1);
            hasPort = true;
        }
        if (host.empty() || host.size() > 253) throw bad();
        for (char c : host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') throw bad();
    }
    if (hasPort) {
        bool digits = !port.empty() && port.size() <= 5;
        for (char c : port) digits = digits && c >= '0' && c <= '9';
        if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535)
            throw std::invalid_argument("plan server '" + text + "': the port must be a number from 1 to 65535");
    }
    return scheme + "://" + rest;
}

void CheckPlanId(const std::string& id) {
    bool ok = !id.empty() && id.size() <= 64;
    for (char c : id)
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
                    c == '-');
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
    if (!(s.timeoutSeconds > 0 && s.timeoutSeconds <= 120))
        throw fail("timeoutSeconds", "must be above 0 and at most 120");
    return s;
}

}  // namespace Wyrmpath
