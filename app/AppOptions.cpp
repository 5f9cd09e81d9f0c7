#include "app/AppOptions.hpp"
#include <charconv>
#include <cmath>
#include <stdexcept>
#include "engine/core/Clock.hpp"

namespace WyrmApp {

std::string HelpText() {
    return R"(wyrmpath: steer the snake, mind the walls.

Usage: wyrmpath [options]

  --headless            run without window or sound device, with a fixed frame time
  --data-dir DIR        keep the settings store in DIR (default: the platform's folder for
                        the app's data, SDL's preference path: $XDG_DATA_HOME/wyrmpath here)
  --assets PATH         read the game's data (configuration, levels, sounds, fonts) from a
                        folder or a zip archive that holds it at its top or under assets/,
                        as an application package does
  --seed N              seed of the random source (default: 1 headless, time otherwise)
  --lang TAG            device language, e.g. en, zh-Hans (default: from the locale)
  --now TIME            wall-clock start, e.g. 2026-12-23T10:00:00 (local, in the --tz zone)
                        or with an offset from UTC: 2026-12-23T02:00:00Z, ...T10:00:00+08:00
                        (the offset is honoured; the zone still gives the local dates); from
                        1970-01-01T00:00:00 to 2261-12-31T23:59:59 UTC. The clock then
                        advances with the unscaled frame time
  --tz ZONE             time zone: UTC, +08:00 or a zone name such as Asia/Shanghai
  --frame-time S        fixed frame time in seconds, from 0.001 to 1/3 (default 1/60 headless;
                        given to a window, its frames advance by it too, so a windowed run
                        repeats a headless one)
  --frames N            stop after N frames
  --seconds S           stop after S seconds of unscaled time (a paused game still ends, and
                        so does one in the background)
  --until STATE         stop when the game state becomes STATE (e.g. Win, or Win,Fail for
                        either); exit 3 if a limit comes first
  --script FILE         run the steps of a JSON script (see below)
  --dump FILE           write the state dump as JSON at the end
  --trace FILE          write one JSON line per frame: frame, time, state, camera mode,
                        head (world), screen (the head in viewport 0..1 from the bottom
                        left, null behind the camera), length, segments, camera (world),
                        drawn (the head as drawn) and drawnScreen, deckEdge ([top, z] at a
                        shaft), hud (its share of the far field), stick (its drawn rectangles)
  --audio-out FILE      record everything the run plays into FILE, a 44,100 Hz stereo WAV
                        in step with game time (any frame time), with a cue marker named
                        after the clip at every sound's start
  --plan-host HOST      plan server: host[:port] or http(s)://host[:port]
                        (default: from config/plan.json, else 127.0.0.1:8080)
  --plan-id ID          the plan's identifier on the server (default: from config/plan.json)
  --offline             the device reports no internet reachability
  --host POLICY         substitute host's answer to rewarded videos: reward, fail, silent or
                        ask (the stand-in's buttons answer; default in the window, and with
                        it a headless run gets the stand-in too)
  --level N             set the player's level to N (1 = the first) before the start
  --level FILE.json     play the level file FILE.json instead of the configured levels
                        (checked as they are); in a window it is played afresh whenever
                        the file changes on disk
  --autoplay            a bot starts the run and steers through the levels
  --strategy NAME       autoplay with a simple strategy instead of the bot: straight, left,
                        right or weave:SEED (random weaving); bot is the default
  --size WxH            window size (default 540x960; headless: the screen size)
  --safe-area TOP,BOTTOM  pixels at the top (a notch) and bottom (a gesture bar) of the screen
                        that the game keeps clear, as a phone's host reports them
  --debug               show the debug panel (level jump, coins, clearing the data)
  --help                this text

Script: a JSON array of steps, each {"at": seconds, ACTION: value, ...}, run when the
unscaled time reaches "at":
  {"at": 1, "state": "Playing"}     force a procedure change
  {"at": 2, "dump": "file.json"}    write the state dump now
  {"at": 1, "click": "Canvas/MainPanel/BtnEvent_AdsAddNode"}   tap a UI object by path
  {"at": 1, "toggle": "AudioToggle", "value": false}           set a toggle by tapping it
  {"at": 1, "type": "LevelInput", "text": "7"}                 type into an input field
  {"at": 1, "drag": "Joystick", "from": [0, 0], "to": [150, 0], "hold": true}
  {"at": 3, "release": true}        lift a held drag
  {"at": 1, "joystick": [0.5, 0]}   set the steering value directly
  {"at": 5, "screenshot": "a.png"}  save the last frame (blank in a headless run)
  {"at": 5, "app": "background"}    the app leaves the screen, as on a phone: the game's clocks,
                                    timers and sound stand still (real time, and so the script,
                                    goes on); "foreground" brings it back, "lowmemory" drops what
                                    can be made again, "contextlost" replaces the GL context
  {"at": 6, "key": "Back"}          a phone's Back button (Escape in the window): closes the card
                                    on top, pauses a level in play, on the main panel asks
                                    whether to quit
Window keys: mouse drag or arrow keys steer; F12 or P saves wyrmpath-N.png; host messages:
  R VideoRewardCallBack, F VideoRewardFail, C SendChannelInfo.
  Stand-in buttons: BtnEvent_TakeReward, BtnEvent_CloseVideo, BtnEvent_CloseInterstitial.
  {"at": 9, "quit": true}           end the run
  {"at": 3, "host": "VideoRewardCallBack", "arg": ""}   a host message to PeloraAdsManager
  {"at": 0, "hostPolicy": "fail"}   the substitute host's video answer from now on (as --host)
  {"at": 2, "clock": "2026-12-24T09:00:00"}   set the wall clock (a time as for --now)
  {"at": 2, "advance": 86400}       move the wall clock on by seconds (within the range of --now)
  {"at": 5, "reachability": "none"} none, carrier, lan or system
A script holds at most 10000 steps in at most 1 MiB. A step that fails ends the run with
exit code 4 after the frame in which it ran (the state dump is still written).
Options that take a value take it as the next argument or after '=' (--level=3); options
without a value refuse one.
Exit code 0 on a normal end; otherwise non-zero with a one-line reason on stderr.
)";
}

namespace {
// Plain decimal only: no hex, no infinity, no NaN (a NaN limit would never be reached).
double ParseDouble(const std::string& opt, const std::string& v) {
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::general);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size() || !std::isfinite(d))
        throw std::invalid_argument(opt + " takes a decimal number, got '" + v + "'");
    return d;
}
std::string NonEmpty(const std::string& opt, std::string v, const char* what) {
    if (v.empty()) throw std::invalid_argument(opt + " takes " + what + ", got an empty text");
    return v;
}
int64_t ParseInt(const std::string& opt, const std::string& v) {
    int64_t n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || p != v.data() + v.size())
        throw std::invalid_argument(opt + " takes a whole number, got '" + v + "'");
    return n;
}
}  // namespace

AppOptions ParseOptions(int argc, char** argv) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool inlineValue = false;
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            inlineValue = true;
        }
        bool tookValue = false;
        auto next = [&]() -> std::string {
            tookValue = true;
            if (inlineValue) return value;
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--data-dir")
            o.dataDir = NonEmpty(a, next(), "a folder");
        else if (a == "--assets")
            o.assetsDir = NonEmpty(a, next(), "a folder or a zip archive");
        else if (a == "--seed") {
            int64_t s = ParseInt(a, next());
            if (s < 0) throw std::invalid_argument("--seed takes a number from 0 up");
            o.seed = static_cast<uint64_t>(s);
        } else if (a == "--lang")
            o.lang = next();
        else if (a == "--now")
            o.now = next();
        else if (a == "--tz")
            o.tz = next();
        else if (a == "--frame-time") {
            double f = ParseDouble(a, next());
            if (!(f >= kMinFrameTime && f <= kMaxFrameTime))
                throw std::invalid_argument("--frame-time takes seconds from 0.001 to 0.333 (1/3), got '" +
                                            (inlineValue ? value : std::string(argv[i])) + "'");
            o.frameTime = static_cast<float>(f);
            o.frameTimeGiven = true;
        } else if (a == "--frames") {
            o.frames = ParseInt(a, next());
            if (*o.frames < 0) throw std::invalid_argument("--frames takes a count from 0 up");
        } else if (a == "--seconds") {
            o.seconds = ParseDouble(a, next());
            if (*o.seconds < 0) throw std::invalid_argument("--seconds takes a duration from 0 up");
        } else if (a == "--until")
            o.until = next();
        else if (a == "--script")
            o.script = next();
        else if (a == "--dump")
            o.dump = next();
        else if (a == "--trace")
            o.trace = next();
        else if (a == "--audio-out") {
            o.audioOut = next();
            if (o.audioOut->empty()) throw std::invalid_argument("--audio-out takes the path of the WAV file to write");
        } else if (a == "--plan-host")
            o.planHost = next();
        else if (a == "--plan-id")
            o.planId = next();
        else if (a == "--offline")
            o.offline = true;
        else if (a == "--host") {
            o.hostPolicy = next();
            if (*o.hostPolicy != "reward" && *o.hostPolicy != "fail" && *o.hostPolicy != "silent" &&
                *o.hostPolicy != "ask")
                throw std::invalid_argument("--host takes reward, fail, silent or ask, got '" + *o.hostPolicy + "'");
        } else if (a == "--level") {
            const std::string v = next();
            if (v.size() > 5 && v.compare(v.size() - 5, 5, ".json") == 0) {
                o.levelFile = v;
                o.level.reset();
                continue;
            }
            int64_t n = 0;
            try {
                n = ParseInt(a, v);
            } catch (const std::invalid_argument&) {
                throw std::invalid_argument("--level takes a level number from 1 up or a level file FILE.json, got '" +
                                            v + "'");
            }
            if (n < 1 || n > 1000000) throw std::invalid_argument("--level takes a level number from 1 up");
            o.level = static_cast<int>(n);
            o.levelFile.reset();
        } else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--strategy") {
            o.strategy = next();
            o.autoplay = true;
        } else if (a == "--debug")
            o.debug = true;
        else if (a == "--size") {
            std::string v = next();
            auto x = v.find('x');
            if (x == std::string::npos) throw std::invalid_argument("--size takes WIDTHxHEIGHT, got '" + v + "'");
            o.width = static_cast<int>(ParseInt(a, v.substr(0, x)));
            o.height = static_cast<int>(ParseInt(a, v.substr(x + 1)));
            if (o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192)
                throw std::invalid_argument("--size takes a width and height from 64 to 8192");
        } else if (a == "--safe-area") {
            std::string v = next();
            auto comma = v.find(',');
            if (comma == std::string::npos)
                throw std::invalid_argument("--safe-area takes TOP,BOTTOM in pixels, got '" + v + "'");
            const int64_t top = ParseInt(a, v.substr(0, comma)), bottom = ParseInt(a, v.substr(comma + 1));
            if (top < 0 || bottom < 0 || top > 4096 || bottom > 4096)
                throw std::invalid_argument("--safe-area takes insets from 0 to 4096 pixels");
            o.safeArea = std::pair<int, int>{int(top), int(bottom)};
        } else
            throw std::invalid_argument("unknown option '" + a + "' (see --help)");
        if (inlineValue && !tookValue) throw std::invalid_argument(a + " takes no value, got '" + a + "=" + value + "'");
    }
    if (o.now) {
        std::string why;
        auto time = Engine::ParseIsoTime(*o.now, &why);
        if (!time)
            throw std::invalid_argument(
                "--now takes a local time such as 2026-12-23T10:00:00, or one with an offset (Z, +08:00), got '" +
                *o.now + "': " + why);
        Engine::TimeZone zone = Engine::TimeZone::System();
        if (o.tz) {
            auto parsed = Engine::TimeZone::Parse(*o.tz);
            if (!parsed) throw std::invalid_argument("--tz: unknown time zone '" + *o.tz + "'");
            zone = *parsed;
        }
        o.nowUtcSeconds = Engine::IsoTimeToUtc(*time, zone);
        if (!o.nowUtcSeconds)
            throw std::invalid_argument("--now '" + *o.now + "' is outside the clock's range, " + Engine::kClockRangeText);
    }
    return o;
}

}  // namespace WyrmApp
