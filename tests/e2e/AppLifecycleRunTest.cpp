// A phone's lifecycle in whole runs: the background and back, Back on every kind of screen, low
// memory and a lost GL context.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "ScriptedRun.hpp"
#include "engine/render/Texture.hpp"

using nlohmann::json;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class AppLifecycleRunTest : public WyrmTest::ScriptedRun {
protected:
    AppLifecycleRunTest() : ScriptedRun("wyrm-lifecycle") {}
    static const json& Find(const json& ui, const std::string& suffix) {
        static const json none;
        for (auto& [path, e] : ui.items())
            if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                return e;
        return none;
    }
    static bool Open(const json& dump, const std::string& panel) {
        for (auto& p : dump["panels"])
            if (p == panel) return true;
        return false;
    }
};

}  // namespace

TEST_F(AppLifecycleRunTest, ThreeSecondsInTheBackgroundLeaveTimeTheGiftAndTheMusicWhereTheyWere) {
    const json script = json::array({
        {{"at", 5}, {"dump", P("before.json")}},
        {{"at", 5}, {"app", "background"}},
        {{"at", 6}, {"dump", P("during.json")}},
        {{"at", 8}, {"dump", P("after.json")}},
        {{"at", 8}, {"app", "foreground"}},
        {{"at", 10}, {"dump", P("end.json")}},
    });
    ASSERT_EQ(Run("--now 2026-03-02T10:00:00 --seconds 10.1", script), 0) << err;
    const json before = Dump("before.json"), during = Dump("during.json"), after = Dump("after.json"),
               end = Dump("end.json");
    // The frame in which the app left is not played.
    EXPECT_NEAR(before["time"]["game"].get<double>() - after["time"]["game"].get<double>(), kFrame, 1e-6);
    EXPECT_EQ(during["time"], after["time"]);
    EXPECT_EQ(during["frame"], after["frame"]);
    for (const char* part : {"_CDImage", "_rewardText"})
        EXPECT_EQ(Find(before["ui"], part), Find(after["ui"], part)) << part;
    EXPECT_TRUE(after["music"]["suspended"].get<bool>());
    EXPECT_EQ(after["music"]["appGain"], 0.0) << "the music fades out within the 3 s";
    EXPECT_EQ(before["music"]["time"], after["music"]["time"]);
    EXPECT_TRUE(after["music"]["playing"].get<bool>());
    // And on from there.
    EXPECT_FALSE(end["music"]["suspended"].get<bool>());
    EXPECT_EQ(end["music"]["appGain"], 1.0);
    EXPECT_NEAR(end["time"]["game"].get<double>() - after["time"]["game"].get<double>(), 2.0, kFrame + 1e-6);
    EXPECT_NEAR(end["music"]["time"].get<double>() - after["music"]["time"].get<double>(), 2.0, kFrame + 1e-4);
    EXPECT_GT(Find(end["ui"], "_CDImage")["fill"].get<double>(), Find(after["ui"], "_CDImage")["fill"].get<double>());
}

TEST_F(AppLifecycleRunTest, TheConnectivityWatchersTimerWaitsOutTheBackground) {
    // Offline from the start: the popup comes 30 s of game time after the watcher's first frame,
    // which 20 s in the background push 20 s later.
    const json script = json::array({
        {{"at", 10}, {"app", "background"}},
        {{"at", 30}, {"app", "foreground"}},
        {{"at", 45}, {"dump", P("early.json")}},
        {{"at", 52}, {"dump", P("late.json")}},
    });
    ASSERT_EQ(Run("--offline --now 2026-03-02T10:00:00 --seconds 52.1", script), 0) << err;
    EXPECT_FALSE(Dump("early.json")["ui"].contains("Canvas/AppNetwork/_Popup/Card"));
    EXPECT_TRUE(Dump("late.json")["ui"].contains("Canvas/AppNetwork/_Popup/Card"));
}

TEST_F(AppLifecycleRunTest, BackClosesTheCardOnTopAndOnTheMainPanelAsksWhetherToQuit) {
    struct Case {
        const char* name;
        json open;          // steps that bring the screen up, from 3.3 s
        const char* shown;  // the panel open before Back
        bool closed;        // Back closes it
        const char* after;  // a panel open after Back ("" for none to check)
    } cases[] = {
        {"main", json::array(), "Canvas/MainPanel", false, "Canvas/QuitPanel"},
        {"settings", json::array({{{"at", 3.3}, {"click", "Canvas/TopPanel/SettingBtnGO"}}}), "Canvas/SettingPanel", true,
         ""},
        {"shop", json::array({{{"at", 3.3}, {"click", "Canvas/MainPanel/BtnEvent_OpenShopPanel"}}}), "Canvas/ShopPanel",
         true, ""},
        {"offer", json::array({{{"at", 3.3}, {"popup", "UIEnterExtend"}}}), "Canvas/UIEnterExtend", true, ""},
        // The sign-in shows no close control: it waits for the player's choice.
        {"signin", json::array({{{"at", 3.3}, {"click", "Canvas/MainPanel/BtnEvent_Sign"}}}), "Canvas/Day7", false, ""},
        {"quit question", json::array({{{"at", 3.3}, {"key", "Back"}}}), "Canvas/QuitPanel", true, "Canvas/MainPanel"},
        {"play", json::array({{{"at", 1.5}, {"state", "Playing"}}}), "Canvas/GamePanel", false, "Canvas/SettingPanel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json script = c.open;
        script.push_back({{"at", 4.5}, {"dump", P("shown.json")}});
        script.push_back({{"at", 4.6}, {"key", "Back"}});
        script.push_back({{"at", 5.5}, {"dump", P("back.json")}});
        std::filesystem::remove_all(dir / "data");
        ASSERT_EQ(Run("--host ask --now 2026-03-02T10:00:00 --seconds 5.6", script), 0) << err;
        const json shown = Dump("shown.json"), back = Dump("back.json");
        ASSERT_TRUE(Open(shown, c.shown)) << shown["panels"];
        EXPECT_EQ(Open(back, c.shown), !c.closed) << back["panels"];
        if (*c.after) {
            EXPECT_TRUE(Open(back, c.after)) << back["panels"];
        }
    }
}

TEST_F(AppLifecycleRunTest, QuittingFromTheQuestionCallsTheHostsOutGame) {
    const json script = json::array({
        {{"at", 3.3}, {"key", "Back"}},
        {{"at", 4}, {"click", "Canvas/QuitPanel/Card/BtnEvent_Quit"}},
        {{"at", 9}, {"dump", P("late.json")}},
    });
    ASSERT_EQ(Run("--host ask --now 2026-03-02T10:00:00 --seconds 10 --dump " + P("end.json"), script), 0) << err;
    EXPECT_FALSE(std::filesystem::exists(dir / "late.json")) << "the run went on after the host's quit";
    bool outGame = false;
    const json end = Dump("end.json");
    for (auto& call : end["host"]["calls"])
        if (call["method"] == "OutGame") outGame = call["args"].dump() == "[1]";
    EXPECT_TRUE(outGame) << end["host"]["calls"];
}

// In a window (SDL's offscreen driver): the same moment drawn after the GL context was destroyed
// and made again, or after memory ran short, is the same picture.
TEST_F(AppLifecycleRunTest, ANewGlContextAndLowMemoryDrawTheSamePicture) {
    auto picture = [&](const std::string& name, const json& extra) {
        json script = extra;
        script.push_back({{"at", 3.5}, {"popup", "Flop"}});
        script.push_back({{"at", 5.0}, {"screenshot", P(name + ".png")}});
        script.push_back({{"at", 5.05}, {"quit", true}});
        std::ofstream(dir / "script.json") << script.dump();
        const std::string cmd = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " + std::string(WYRM_APP_PATH) +
                                " --size 360x640 --frame-time 0.05 --lang zh-Hans --now 2026-03-02T10:00:00 --data-dir " +
                                P("data-" + name) + " --script " + P("script.json") + " >/dev/null 2>" + P("err.txt");
        const int status = std::system(cmd.c_str());
        std::ifstream in(dir / (name + ".png"), std::ios::binary);
        return status == 0 ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
    };
    const std::string plain = picture("plain", json::array());
    if (plain.empty()) {
        if (std::getenv("WYRM_REQUIRE_GL")) FAIL() << "no window with GL here";
        GTEST_SKIP() << "no window with GL here";
    }
    const std::string lost = picture("lost", json::array({{{"at", 4.2}, {"app", "contextlost"}}}));
    const std::string low = picture("low", json::array({{{"at", 4.2}, {"app", "lowmemory"}}}));
    EXPECT_FALSE(lost.empty());
    EXPECT_TRUE(lost == plain) << "the picture after a new context differs";
    // Glyphs laid into a fresh atlas of another size sample their fields a hair apart.
    auto a = Engine::Texture::LoadPng(P("plain.png")), b = Engine::Texture::LoadPng(P("low.png"));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->pixels().size(), b->pixels().size());
    size_t differing = 0;
    int worst = 0;
    for (size_t i = 0; i < a->pixels().size(); ++i) {
        const int d = std::abs(int(a->pixels()[i]) - int(b->pixels()[i]));
        differing += d > 0;
        worst = std::max(worst, d);
    }
    EXPECT_LT(differing, a->pixels().size() / 200) << "the picture after low memory differs in " << differing << " values";
    EXPECT_LE(worst, 48) << "the picture after low memory differs by up to " << worst;
}
