// Motion as a player sees it, read from the traces of headless runs: the head as drawn moves at
// an even pace, the camera never jumps, never steps back and never goes under the deck, the end
// show never stands still, the HUD keeps out of the far field and the stick never covers the head.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::vector<json> ReadTrace(std::istream& in) {
    std::vector<json> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

double Dist(const json& a, const json& b) {
    double s = 0;
    for (int i = 0; i < 3; ++i)
        s += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
    return std::sqrt(s);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string At(const json& f) { return "frame " + f["frame"].dump() + " (" + f["state"].get<std::string>() + ")"; }

bool Steering(const json& f) { return f["state"] == "Playing" && f["cameraMode"] == "Main"; }
// The end show: the wait and the drop at a shaft, the climb of a finish tower.
bool EndShow(const json& f) {
    return f["state"] == "EndShow" || (f["state"] == "Playing" && f["cameraMode"] == "EndShowTower");
}

// The faults of a run's trace from its first frame in Playing to its end, at most `limit` of each.
std::vector<std::string> MotionFaults(const std::vector<json>& trace, size_t limit = 3) {
    std::vector<std::string> faults;
    size_t first = 0;
    while (first < trace.size() && trace[first]["state"] != "Playing") ++first;
    if (first == trace.size()) return {"the run never plays"};

    // The drawn head while steering, from a tenth of a second after the run (re)starts: a start
    // from standing is no stutter.
    std::vector<std::pair<double, const json*>> head;
    double since = -1;
    for (size_t i = first + 1; i < trace.size(); ++i) {
        const json &a = trace[i - 1], &b = trace[i];
        if (!Steering(b)) {
            since = -1;
            continue;
        }
        if (since < 0 || !Steering(a)) since = b["time"].get<double>();
        if (b["time"].get<double>() - since < 0.1) continue;
        head.push_back({Dist(a["drawn"], b["drawn"]), &b});
    }
    std::vector<double> steps;
    for (auto& h : head) steps.push_back(h.first);
    const double headMedian = Median(steps);
    size_t n = 0;
    for (auto& [s, f] : head)
        if (s < 0.75 * headMedian && n++ < limit)
            faults.push_back(At(*f) + ": the drawn head moved " + std::to_string(s) + ", under 3/4 of its median " +
                             std::to_string(headMedian));

    // The camera, from the run's start to its end.
    std::vector<double> cam;
    for (size_t i = first + 1; i < trace.size(); ++i) cam.push_back(Dist(trace[i - 1]["camera"], trace[i]["camera"]));
    const double camMedian = Median(cam);
    size_t jumps = 0, backs = 0, under = 0, covered = 0, still = 0, shows = 0;
    for (size_t i = first + 1; i < trace.size(); ++i) {
        const json &a = trace[i - 1], &b = trace[i];
        const double s = cam[i - first - 1];
        if (s > 2 * camMedian && jumps++ < limit)
            faults.push_back(At(b) + ": the camera moved " + std::to_string(s) + ", over twice its median " +
                             std::to_string(camMedian));
        const double dz = b["camera"][2].get<double>() - a["camera"][2].get<double>();
        if (dz < -1e-4 && backs++ < limit) faults.push_back(At(b) + ": the camera stepped back " + std::to_string(-dz));
        const json& edge = b["deckEdge"];
        if (edge.is_array() && b["camera"][2] < edge[1] && b["camera"][1] < edge[0] && under++ < limit)
            faults.push_back(At(b) + ": the camera " + b["camera"].dump() +
                             " is under the deck's top on its side of the shaft");
        if (EndShow(b)) {
            ++shows;
            still += s < 1e-4;
        }
        if (Steering(b) && b["hud"].is_number() && b["hud"].get<double>() > 0.03 && covered++ < limit)
            faults.push_back(At(b) + ": the HUD covers " + b["hud"].dump() + " of the far field");
    }
    if (shows == 0) faults.push_back("no end show");
    if (shows > 0 && still * 20 > shows)
        faults.push_back("the camera stood still in " + std::to_string(still) + " of " + std::to_string(shows) +
                         " end-show frames");
    return faults;
}

// Frames in a run where a drawn part of the stick covers the head's point on screen.
std::vector<std::string> StickFaults(const std::vector<json>& trace, size_t limit = 3) {
    std::vector<std::string> faults;
    for (const json& f : trace) {
        if (f["state"] != "Playing" || !f["stick"].is_array() || !f["drawnScreen"].is_array()) continue;
        const double x = f["drawnScreen"][0], y = f["drawnScreen"][1];
        for (const json& r : f["stick"])
            if (x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3] && faults.size() < limit)
                faults.push_back(At(f) + ": the stick " + r.dump() + " covers the head at " + f["drawnScreen"].dump());
    }
    return faults;
}

class MotionRun {
protected:
    fs::path dir;
    explicit MotionRun(const std::string& name) {
        dir = fs::temp_directory_path() / ("wyrm-motion-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~MotionRun() { fs::remove_all(dir); }
    std::vector<json> Play(const std::string& args) {
        const fs::path trace = dir / "trace.jsonl";
        const std::string cmd = std::string(WYRM_APP_PATH) + " --headless --data-dir " + (dir / "data").string() +
                                " --now 2026-12-23T10:00:00 --seconds 90 --trace " + trace.string() + " " + args +
                                " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << cmd;
        std::ifstream in(trace);
        return ReadTrace(in);
    }
};

struct RunCase {
    int level, fps;
};

std::vector<RunCase> RunCases() {
#ifdef WYRM_SANITIZE
    return {{1, 60}, {2, 90}};
#else
    // Shaft finishes on the odd levels, finish towers on the even ones.
    std::vector<RunCase> out;
    for (int level : {1, 3, 21, 39, 2, 40})
        for (int fps : {60, 90}) out.push_back({level, fps});
    return out;
#endif
}

class MotionTraceTest : public ::testing::TestWithParam<RunCase>, protected MotionRun {
protected:
    MotionTraceTest() : MotionRun("L" + std::to_string(GetParam().level) + "-" + std::to_string(GetParam().fps)) {}
};

TEST_P(MotionTraceTest, ABotRunMovesSmoothlyAndNeverThroughTheScene) {
    char frame[32];
    std::snprintf(frame, sizeof frame, "%.10f", 1.0 / GetParam().fps);
    const auto trace = Play("--level " + std::to_string(GetParam().level) + " --autoplay --until Win,Fail --frame-time " +
                            frame);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back()["state"], "Win");
    for (const auto& f : MotionFaults(trace)) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Runs, MotionTraceTest, ::testing::ValuesIn(RunCases()), [](const auto& info) {
    return "Level" + std::to_string(info.param.level) + "At" + std::to_string(info.param.fps);
});

class StickRunTest : public ::testing::Test, protected MotionRun {
protected:
    StickRunTest() : MotionRun("stick") {}
    std::vector<json> Script(const std::string& args, const json& steps) {
        std::ofstream(dir / "script.json") << steps.dump();
        return Play(args + " --script " + (dir / "script.json").string());
    }
    static bool Shown(const json& f) { return f["stick"].is_array() && !f["stick"].empty(); }
};

TEST_F(StickRunTest, AHeldDragNeverCoversTheHeadAndTheStickGoesWhenTheFingerLifts) {
    // Drags from the lower half: one pressed right on the head, others beside and below it.
    const json steps = json::array({
        {{"at", 2.0}, {"drag", "Canvas/GamePanel/Joystick"}, {"from", {0, -380}}, {"to", {120, -380}}, {"hold", true}},
        {{"at", 4.0}, {"release", true}},
        {{"at", 4.5}, {"drag", "Canvas/GamePanel/Joystick"}, {"from", {-150, -560}}, {"to", {-260, -560}}, {"hold", true}},
        {{"at", 6.5}, {"release", true}},
        {{"at", 7.0}, {"drag", "Canvas/GamePanel/Joystick"}, {"from", {40, -420}}, {"to", {-60, -420}}, {"hold", true}},
        {{"at", 9.0}, {"release", true}},
        {{"at", 9.5}, {"drag", "Canvas/GamePanel/Joystick"}, {"from", {0, -250}}, {"to", {0, -250}}, {"hold", true}},
        {{"at", 11.0}, {"release", true}},
    });
    const auto trace = Script("--level 1 --frame-time 0.0166666667 --frames 720", steps);
    ASSERT_GT(trace.size(), 700u);
    int shown = 0;
    for (const json& f : trace) shown += f["state"] == "Playing" && Shown(f);
    EXPECT_GT(shown, 300) << "the stick shows while it is held";
    for (const auto& fault : StickFaults(trace)) ADD_FAILURE() << fault;
    // A quarter of a second after each lift it is gone.
    for (double lift : {4.0, 6.5, 9.0, 11.0}) {
        const size_t i = static_cast<size_t>((lift + 0.25) * 60.0);
        ASSERT_LT(i, trace.size());
        EXPECT_FALSE(Shown(trace[i])) << "the stick still shows " << trace[i]["stick"].dump() << " after the lift at "
                                      << lift;
    }
}

TEST_F(StickRunTest, TheStickGoesWhenTheRunEndsUnderAHeldFinger) {
    // Straight up the track into the first blade, the finger still down.
    const json steps = json::array({
        {{"at", 2.0}, {"drag", "Canvas/GamePanel/Joystick"}, {"from", {200, -500}}, {"to", {200, -420}}, {"hold", true}},
    });
    const auto trace = Script("--level 8 --frame-time 0.0166666667 --until Fail", steps);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back()["state"], "Fail");
    // The run stops at Fail; a further quarter second shows the stick fading out.
    const auto longer = Script("--level 8 --frame-time 0.0166666667 --frames " + std::to_string(trace.size() + 15), steps);
    ASSERT_GT(longer.size(), trace.size() + 14);
    EXPECT_TRUE(Shown(longer[trace.size() - 10])) << "the stick shows while the run goes on";
    EXPECT_FALSE(Shown(longer.back())) << "the stick still shows " << longer.back()["stick"].dump()
                                       << " after the run ended";
}

// The checks themselves, on small traces.
json F(int frame, const std::string& state, const std::string& mode, double headZ, std::vector<double> camera) {
    return {{"frame", frame},         {"time", frame / 60.0},     {"state", state},          {"cameraMode", mode},
            {"drawn", {0, 0, headZ}}, {"camera", camera},         {"deckEdge", {0.0, 20.0}}, {"hud", 0.0},
            {"stick", json::array()}, {"drawnScreen", {0.5, 0.3}}};
}

std::vector<json> Smooth(int frames) {
    std::vector<json> t;
    for (int i = 0; i < frames; ++i) {
        const bool show = i >= frames - 20;
        t.push_back(F(i + 1, show ? "EndShow" : "Playing", show ? "Finish" : "Main", 0.1 * i, {0.0, 9.0, 0.1 * i - 10.0}));
    }
    return t;
}

TEST(MotionChecksTest, ASmoothTraceHasNoFault) { EXPECT_TRUE(MotionFaults(Smooth(80)).empty()); }

TEST(MotionChecksTest, EachFaultIsFound) {
    struct Case {
        const char* what;
        void (*spoil)(std::vector<json>&);
        const char* found;
    };
    const Case cases[] = {
        {"a stalled drawn head", [](std::vector<json>& t) { t[30]["drawn"] = t[29]["drawn"]; }, "under 3/4"},
        {"a camera jump", [](std::vector<json>& t) { t[40]["camera"][0] = 1.0; }, "over twice"},
        {"a camera step back", [](std::vector<json>& t) { t[40]["camera"][2] = t[39]["camera"][2].get<double>() - 0.01; },
         "stepped back"},
        {"a camera under the deck",
         [](std::vector<json>& t) {
             for (size_t i = 70; i < t.size(); ++i) t[i]["camera"][1] = -0.5;
         },
         "under the deck"},
        {"an end show standing still",
         [](std::vector<json>& t) {
             for (size_t i = 65; i < t.size(); ++i) t[i]["camera"] = t[64]["camera"];
         },
         "stood still"},
        {"a HUD in the far field", [](std::vector<json>& t) { t[20]["hud"] = 0.05; }, "far field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = Smooth(80);
        c.spoil(t);
        const auto faults = MotionFaults(t);
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.find(c.found) != std::string::npos;
        })) << (faults.empty() ? "none" : faults.front());
    }
    auto t = Smooth(80);
    t[10]["stick"] = json::array({json::array({0.45, 0.25, 0.55, 0.35})});
    EXPECT_EQ(StickFaults(t).size(), 1u);
    t[10]["stick"] = json::array({json::array({0.45, 0.1, 0.55, 0.2})});
    EXPECT_TRUE(StickFaults(t).empty());
}

}  // namespace
