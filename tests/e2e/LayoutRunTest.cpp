// Opens every screen of tools/shots/screens.json headless, in English and Chinese, on every shape
// of screen a phone or tablet has (540 x 960 up to 9:21, and 3:4; one with a notch's inset at the
// top), and checks the layout rules on the dump's UI rectangles and colours.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr char kNow[] = "2026-03-02T10:00:00";

// A screen: its size in pixels and the insets its host keeps clear at the top and bottom.
struct Shape {
    int w, h, top = 0, bottom = 0;
    std::string Name() const {
        return std::to_string(w) + "x" + std::to_string(h) + (top || bottom ? "_inset" + std::to_string(top) : "");
    }
    std::string Args() const {
        std::string a = " --size " + std::to_string(w) + "x" + std::to_string(h);
        if (top || bottom) a += " --safe-area " + std::to_string(top) + "," + std::to_string(bottom);
        return a;
    }
};
const std::vector<Shape> kShapes = {{540, 960},   {720, 1280},  {1080, 2340},
                                    {1080, 2400}, {1536, 2048}, {1080, 2340, 90, 0}};
// The shape the checks of the current run measure against.
float kW = 540.f, kH = 960.f, kTop = 0.f, kBottom = 0.f;
void Measure(const Shape& s) {
    kW = float(s.w);
    kH = float(s.h);
    kTop = float(s.top);
    kBottom = float(s.bottom);
}

struct Box {
    float x, y, w, h;
    static Box Of(const json& r) { return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()}; }
    bool Overlaps(const Box& o, float slack) const {
        return x + slack < o.x + o.w && o.x + slack < x + w && y + slack < o.y + o.h && o.y + slack < y + h;
    }
    bool Covers(const Box& o) const { return x <= o.x && y <= o.y && x + w >= o.x + o.w && y + h >= o.y + o.h; }
    bool OnScreen(float slack) const { return x >= -slack && y >= -slack && x + w <= kW + slack && y + h <= kH + slack; }
};

std::string Show(const Box& b) {
    std::ostringstream s;
    s << "[" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "]";
    return s.str();
}

// Relative luminance and contrast ratio of sRGB colours.
double Luminance(const json& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c[0].get<double>()) + 0.7152 * lin(c[1].get<double>()) + 0.0722 * lin(c[2].get<double>());
}
double Contrast(const json& a, const json& b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

bool IsButton(const json& e) { return e.contains("interactable") && !e.contains("input"); }
bool IsText(const json& e) { return e.contains("text") && !e["text"].get<std::string>().empty() && e["color"][3] > 0.05; }

// A scratch folder and headless runs of the game at 540 x 960.
class LayoutRun {
protected:
    fs::path dir;
    explicit LayoutRun(std::string name) {
        std::replace(name.begin(), name.end(), '-', '_');
        dir = fs::temp_directory_path() / ("wyrm-layout-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~LayoutRun() { fs::remove_all(dir); }
    // Every run shows the host's stand-in, so the banner strip is on screen as on a phone.
    Shape shape{540, 960};
    int Game(const std::string& lang, const json& args, const json& script, const std::string& extra) {
        std::ofstream(dir / "script.json") << script.dump();
        std::string cmd = std::string(WYRM_APP_PATH " --headless --host ask") + shape.Args() + " --seed 1 --now " + kNow +
                          " --lang " + lang + " --data-dir " + (dir / "data").string() + " --script " +
                          (dir / "script.json").string() + " " + extra;
        for (auto& a : args) cmd += " " + a.get<std::string>();
        cmd += " >/dev/null 2>" + (dir / "err.txt").string();
        fs::remove_all(dir / "data");
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Err() {
        std::stringstream s;
        s << std::ifstream(dir / "err.txt").rdbuf();
        return s.str();
    }
};


class LayoutRunTest : public ::testing::TestWithParam<std::tuple<std::string, Shape>>, protected LayoutRun {
protected:
    LayoutRunTest() : LayoutRun(std::get<0>(GetParam()) + "_" + std::get<1>(GetParam()).Name()) {
        shape = std::get<1>(GetParam());
        Measure(shape);
    }
};

class LayoutFocusTest : public ::testing::Test, protected LayoutRun {
protected:
    LayoutFocusTest() : LayoutRun("focus") { Measure(shape); }
};

json Screens() {
    std::ifstream in(WYRM_SCREENS_PATH);
    return json::parse(in)["screens"];
}

// The layout rules do not depend on the build; the sanitizer build walks a sample of the screens
// (a panel, the shop, a popup over the result page, a loss), the plain build all of them.
std::vector<std::string> ScreenNames() {
    std::vector<std::string> out;
    for (auto& s : Screens()) {
        const std::string name = s["name"];
#ifdef WYRM_SANITIZE
        static const std::set<std::string> kSample = {"main", "shop", "roulette_win", "fail"};
        if (!kSample.count(name)) continue;
#endif
        out.push_back(name);
    }
    return out;
}

struct Found {
    std::vector<std::string> faults;
    void Add(const std::string& shot, const std::string& what) { faults.push_back(shot + ": " + what); }
};

// Panels that leave the level in view; any other open panel or popup is a card over it. The
// host's stand-in draws over everything, the icon included.
bool CardOpen(const json& d) {
    static const std::set<std::string> kHud = {"Canvas/GamePanel", "Canvas/MainPanel", "Canvas/TopPanel",
                                               "Canvas/CoinAnimation", "Canvas/GameOnline"};
    for (auto& p : d["panels"]) {
        const std::string path = p.get<std::string>();
        // The network watcher is always there; its popup is the card.
        if (path == "Canvas/AppNetwork" && !d["ui"].contains("Canvas/AppNetwork/_Popup/Card")) continue;
        if (!kHud.count(path) && !StartsWith(path, "HostStandIn/")) return true;
    }
    return d["ui"].contains("Canvas/GameOnline/_RewardDelog/Card");
}

void CheckShot(const std::string& shot, const json& d, const Box& banner, Found& f) {
    const json& ui = d["ui"];
    std::vector<std::pair<std::string, Box>> buttons, texts;
    for (auto& [path, e] : ui.items()) {
        if (!e.contains("rect") || StartsWith(path, "HostStandIn")) continue;
        Box r = Box::Of(e["rect"]);
        if (IsButton(e)) buttons.push_back({path, r});
        if (IsText(e)) texts.push_back({path, Box::Of(e.value("ink", e["rect"]))});
    }
    // The screen less its insets: where the canvases lie.
    const Box screen{0, kTop, kW, kH - kTop - kBottom};
    // Nothing but the 3D view under a notch or a gesture bar, and the dims that darken it with
    // the rest of the screen.
    const Box whole{0, 0, kW, kH};
    for (auto& [path, e] : ui.items()) {
        if (!e.contains("rect")) continue;
        const Box r = Box::Of(e["rect"]);
        if (r.w <= 0.f || r.h <= 0.f) continue;
        if (r.Covers(whole)) continue;
        if (r.y < kTop - 0.5f)
            f.Add(shot, path + " " + Show(r) + " reaches under the top inset of " + std::to_string(int(kTop)) + " px");
        if (r.y + r.h > kH - kBottom + 0.5f) f.Add(shot, path + " " + Show(r) + " reaches under the bottom inset");
    }
    for (auto& [path, r] : buttons) {
        // A backdrop that closes on a tap anywhere lies under the banner as under everything else.
        if (r.Covers(screen)) continue;
        if (r.Overlaps(banner, 0.5f))
            f.Add(shot, "button " + path + " " + Show(r) + " reaches under the banner " + Show(banner));
        if (!r.OnScreen(1.f)) f.Add(shot, "button " + path + " " + Show(r) + " leaves the screen");
        for (auto& [tpath, t] : texts) {
            if (!StartsWith(tpath, path + "/")) continue;
            const json& e = ui[tpath];
            if (e["behind"][3] < 0.99) continue;  // over the 3D scene, not over the button
            double c = Contrast(e["color"], e["behind"]);
            if (c < 3.0)
                f.Add(shot, "label " + tpath + " has contrast " + std::to_string(c).substr(0, 4) + ":1 with its button");
        }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].second.OnScreen(1.f))
            f.Add(shot, "text " + texts[i].first + " " + Show(texts[i].second) + " leaves the screen");
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (!texts[i].second.Overlaps(texts[j].second, 1.f)) continue;
            // Two texts may overlap only where something drawn later hides one of them: a card
            // over a lower panel, or the front page of a stack (a dimmed backdrop alone lets the
            // text show through).
            const bool hidden = ui[texts[i].first].value("over", 0.0) >= 0.99 ||
                                ui[texts[j].first].value("over", 0.0) >= 0.99;
            if (!hidden)
                f.Add(shot, "texts " + texts[i].first + " " + Show(texts[i].second) + " and " + texts[j].first + " " +
                                Show(texts[j].second) + " overlap");
        }
    }
    const bool gift = ui.contains("Canvas/GameOnline/OnlineIcon/_BUttonIcon");
    if (gift && CardOpen(d)) f.Add(shot, "the online gift's icon shows over a card");
}

// Where the track ahead and the head are drawn in play: the middle column between the horizon and
// the banner. HUD pills keep out of it.
Box Focal() { return {0.3f * kW, 0.18f * kH, 0.4f * kW, 0.74f * kH}; }

void CheckHudClearOfFocus(const std::string& shot, const json& d, Found& f) {
    for (auto& [path, e] : d["ui"].items()) {
        const bool hud = StartsWith(path, "Canvas/GamePanel/GamePlayingGO/") || StartsWith(path, "Canvas/TopPanel/") ||
                         StartsWith(path, "Canvas/GameOnline/OnlineIcon");
        if (!hud || !e.contains("rect")) continue;
        Box r = Box::Of(e["rect"]);
        if (r.Overlaps(Focal(), 0.5f))
            f.Add(shot, "HUD element " + path + " " + Show(r) + " covers the play view's focus " + Show(Focal()));
    }
}

// The online gift floats over the level's read-outs: none of its pieces, its turning glow
// included, may touch an element of the panels under it.
void CheckGiftClearOfHud(const std::string& shot, const json& d, Found& f) {
    const json& ui = d["ui"];
    const Box screen{0, kTop, kW, kH - kTop - kBottom};
    for (auto& [gpath, g] : ui.items()) {
        if (!StartsWith(gpath, "Canvas/GameOnline/OnlineIcon/") || !g.contains("rect")) continue;
        const Box gb = Box::Of(g["rect"]);
        for (auto& [path, e] : ui.items()) {
            const bool hud = StartsWith(path, "Canvas/MainPanel/") || StartsWith(path, "Canvas/GamePanel/") ||
                             StartsWith(path, "Canvas/TopPanel/");
            if (!hud || !e.contains("rect")) continue;
            const Box b = Box::Of(e["rect"]);
            if (b.Covers(screen)) continue;  // the steering area
            if (gb.Overlaps(b, 0.5f))
                f.Add(shot, "the gift's " + gpath + " " + Show(gb) + " covers " + path + " " + Show(b));
        }
    }
}

// The look of a marked element: its text colour and the colour behind it.
std::string LookOf(const json& ui, const std::string& path) {
    if (!ui.contains(path)) return "";
    return ui[path]["color"].dump() + ui[path]["behind"].dump();
}

// A group's members, "#" in the pattern standing for 0 to 9.
std::vector<std::string> Members(const json& ui, const std::string& pattern) {
    std::vector<std::string> out;
    for (int i = 0; i <= 9; ++i) {
        std::string p = pattern;
        p.replace(p.find('#'), 1, std::to_string(i));
        if (ui.contains(p)) out.push_back(p);
    }
    return out;
}

}  // namespace

TEST_P(LayoutRunTest, EveryShotKeepsTheLayoutRules) {
    json screen;
    for (auto& s : Screens())
        if (s["name"] == std::get<0>(GetParam())) screen = s;
    ASSERT_FALSE(screen.is_null());
    const json args = screen.value("args", json::array());

    for (const std::string lang : {"en", "zh-Hans"}) {
        // Times given from a game state ("Fail+1.6") are found by a first run up to that state.
        std::map<std::string, double> stateAt;
        json script = json::array();
        for (auto& s : screen["steps"])
            if (!s["at"].is_string()) script.push_back(s);
        for (auto* list : {&screen["steps"], &screen["shots"]})
            for (auto& s : *list) {
                if (!s["at"].is_string()) continue;
                std::string at = s["at"];
                std::string state = at.substr(0, at.find('+'));
                if (stateAt.count(state)) continue;
                ASSERT_EQ(Game(lang, args, script,
                               "--until " + state + " --seconds 60 --dump " + (dir / "until.json").string()),
                          0)
                    << Err();
                std::ifstream in(dir / "until.json");
                stateAt[state] = json::parse(in)["time"]["unscaled"].get<double>();
            }
        auto resolve = [&](const json& at) {
            if (!at.is_string()) return at.get<double>();
            std::string s = at;
            auto plus = s.find('+');
            return stateAt[s.substr(0, plus)] + std::stod(s.substr(plus + 1));
        };
        script = json::array();
        double end = 0;
        for (auto& s : screen["steps"]) {
            json step = s;
            step["at"] = resolve(s["at"]);
            script.push_back(step);
        }
        std::vector<std::string> shots;
        std::map<std::string, std::string> expect;
        for (auto& s : screen["shots"]) {
            double at = resolve(s["at"]);
            std::string name = s["name"].get<std::string>() + "-" + lang;
            if (s.contains("expect")) expect[name] = s["expect"];
            script.push_back({{"at", at}, {"dump", (dir / (name + ".json")).string()}});
            shots.push_back(name);
            end = std::max(end, at);
        }
        ASSERT_EQ(Game(lang, args, script, "--seconds " + std::to_string(end + 0.2)), 0) << Err();

        Found f;
        // Marked states: per group, each member's looks when it is the current one and when not.
        std::map<std::string, std::map<std::string, std::pair<std::set<std::string>, std::set<std::string>>>> looks;
        for (size_t k = 0; k < shots.size(); ++k) {
            const std::string& shot = shots[k];
            std::ifstream in(dir / (shot + ".json"));
            ASSERT_TRUE(in) << shot << " was not dumped";
            json d = json::parse(in);
            const json& spec = screen["shots"][k];
            if (spec.value("focus", false)) CheckHudClearOfFocus(shot, d, f);
            for (auto& m : spec.value("marked", json::array())) {
                const std::string pattern = m["group"], current = m["current"];
                std::string cur = pattern;
                cur.replace(cur.find('#'), 1, current);
                const auto members = Members(d["ui"], pattern);
                if (!d["ui"].contains(cur) || members.size() < 2) {
                    f.Add(shot, "marked group " + pattern + " lacks its current member or its neighbours");
                    continue;
                }
                for (auto& other : members) {
                    if (other != cur && LookOf(d["ui"], other) == LookOf(d["ui"], cur))
                        f.Add(shot, cur + " is drawn like " + other + " though only it is current");
                    (other == cur ? looks[pattern][other].first : looks[pattern][other].second)
                        .insert(LookOf(d["ui"], other));
                }
            }
            if (expect.count(shot)) {
                EXPECT_NE(std::find(d["panels"].begin(), d["panels"].end(), expect[shot]), d["panels"].end())
                    << shot << " should show " << expect[shot] << "; open: " << d["panels"];
            }
            // The banner's band, shown or not: the host may show it at any moment.
            // 150 units of the canvas, which keeps the whole 1080 x 1920 layout on any shape.
            const float band = 150.f * std::min(kW / 1080.f, (kH - kTop - kBottom) / 1920.f);
            Box banner{0, kH - kBottom - band, kW, band};
            if (d["ui"].contains("HostStandIn/Banner/Strip"))
                banner = Box::Of(d["ui"]["HostStandIn/Banner/Strip"]["rect"]);
            CheckShot(shot, d, banner, f);
            CheckGiftClearOfHud(shot, d, f);
        }
        for (auto& [pattern, members] : looks)
            for (auto& [path, seen] : members)
                for (auto& look : seen.first)
                    if (seen.second.count(look)) f.Add(lang, path + " looks the same whether it is current or not");
        for (auto& fault : f.faults) ADD_FAILURE() << fault;
    }
}

// The head in play stays inside the focus that the HUD keeps clear, so the focus is where the
// player looks.
TEST_F(LayoutFocusTest, TheHeadPlaysInsideTheFocus) {
    const json script = json::array();
    ASSERT_EQ(Game("en", json::array({"--level", "3", "--autoplay"}), script,
                   "--seconds 40 --until Win --trace " + (dir / "trace.jsonl").string()),
              0)
        << Err();
    std::ifstream in(dir / "trace.jsonl");
    int playing = 0;
    for (std::string line; std::getline(in, line);) {
        json t = json::parse(line);
        if (t["state"] != "Playing" || t["screen"].is_null()) continue;
        ++playing;
        const float x = t["screen"][0].get<float>() * kW, y = (1.f - t["screen"][1].get<float>()) * kH;
        EXPECT_TRUE(Focal().Overlaps({x, y, 0.f, 0.f}, 0.f)) << "frame " << t["frame"] << ": head at " << x << ", " << y;
    }
    EXPECT_GT(playing, 100);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutRunTest,
                         ::testing::Combine(::testing::ValuesIn(ScreenNames()), ::testing::ValuesIn(kShapes)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, Shape>>& i) {
                             return std::get<0>(i.param) + "_" + std::get<1>(i.param).Name();
                         });

TEST(LayoutRules, ContrastRatioMatchesTheKnownPairs) {
    struct Case {
        json a, b;
        double ratio;
    } cases[] = {
        {{1, 1, 1}, {0, 0, 0}, 21.0},
        {{1, 1, 1}, {1, 1, 1}, 1.0},
        {{1, 1, 1}, {1.0, 164 / 255.0, 27 / 255.0}, 1.99},  // white on a bright orange
        {{0.5, 0.5, 0.5}, {0, 0, 0}, 5.28},
    };
    for (auto& c : cases) EXPECT_NEAR(Contrast(c.a, c.b), c.ratio, 0.01) << c.a << " on " << c.b;
}
