#pragma once
#include <string>

namespace Wyrmpath {

// Where the remote plan is asked for: assets/config/plan.json, overridden by --plan-host and
// --plan-id. The plan and the switch live on the same server.
struct PlanSettings {
    // Scheme, host and optional port, without a trailing slash. A bare host gets plain HTTP.
    std::string server = "http://127.0.0.1:8080";
    // The plan's application identifier on the server: letters, digits, '_', '.', '-'.
    std::string planId = "wyrmpath";
    // Path of the older on/off switch on the same server.
    std::string switchPath = "/switch/OpenInfo.php";
    // Real seconds for one request, connection included.
    double timeoutSeconds = 10.0;

    // Base of the plan address: server + "/Byte/class/" (the identifier and "/OpenInfo.php" follow).
    std::string planBaseUrl() const { return server + "/Byte/class/"; }
    std::string switchUrl() const { return server + switchPath; }
};

// "127.0.0.1:8080" -> "http://127.0.0.1:8080"; "https://h/" -> "https://h". Throws
// std::invalid_argument for an empty text, another scheme, or a path, query or space in it.
std::string NormalisePlanServer(const std::string& text);
// Throws std::invalid_argument unless the identifier is 1 to 64 of [A-Za-z0-9_.-] (it becomes a
// path segment of the address).
void CheckPlanId(const std::string& id);

// Reads a plan settings file; absent fields keep their defaults. Throws Engine::ConfigError
// naming the file and the field.
PlanSettings LoadPlanSettings(const std::string& path);

}  // namespace Wyrmpath
