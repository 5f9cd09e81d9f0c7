#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace WyrmApp {

struct AppOptions {
    bool headless = false;
    bool help = false;
    bool debug = false;                           // the game's debug switch
    int width = 540, height = 960;                // window (or headless screen) size
    std::optional<std::pair<int, int>> safeArea;  // insets at the top and bottom, pixels
    std::string dataDir;                          // empty: the default settings file
    std::string assetsDir;
    std::optional<uint64_t> seed;
    std::optional<std::string> lang;
    std::optional<std::string> now;        // as given: a local time, or one with an offset from UTC
    std::optional<int64_t> nowUtcSeconds;  // the instant it names, in the run's zone
    std::optional<std::string> tz;
    float frameTime = 1.f / 60.f;
    bool frameTimeGiven = false;  // a window then steps by frameTime instead of the real time
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::optional<std::string> until;
    std::optional<std::string> script;
    std::optional<std::string> dump;
    std::optional<std::string> trace;     // one JSON line per frame
    std::optional<std::string> audioOut;  // WAV file of everything the run plays
    std::optional<std::string> planHost;  // scheme and host of the plan server
    std::optional<std::string> planId;
    bool offline = false;                   // the device reports no internet reachability
    std::optional<std::string> hostPolicy;  // reward | fail | silent | ask
    std::optional<int> level;               // 1-based level number to start at
    std::optional<std::string> levelFile;   // a level file played instead of the configured list
    bool autoplay = false;
    std::optional<std::string> strategy;  // how the autoplay steers (bot when none)
};

// Bounds of --frame-time: down to a thousandth of a second, up to the longest frame the engine
// steps whole (longer frames run slower than the clock).
inline constexpr double kMinFrameTime = 0.001;
inline constexpr double kMaxFrameTime = 1.0 / 3.0;

// Parses argv; throws std::invalid_argument with a one-line reason.
AppOptions ParseOptions(int argc, char** argv);
std::string HelpText();

}  // namespace WyrmApp
