// A player's way through a win, the tripled payout, a skin bought in the shop, a loss at a blade
// and a revive, read from the headless run's dumps. The same script steers the window.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
class ShopFlowTest : public ::testing::Test {
protected:
    fs::path dir;
    ShopFlowTest() {
        dir = fs::temp_directory_path() / ("wyrm-shop-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ShopFlowTest() override { fs::remove_all(dir); }

    int Run(const std::string& script, const std::string& args, std::string* err) {
        std::ofstream(dir / "script.json") << script;
        std::string errFile = (dir / "stderr.txt").string();
        std::string cmd = std::string(WYRM_APP_PATH " --headless --host reward --data-dir ") + (dir / "data").string() +
                          " --script " + (dir / "script.json").string() + " " + args + " 2>" + errFile + " >/dev/null";
        int status = std::system(cmd.c_str());
        std::ifstream e(errFile);
        *err = std::string((std::istreambuf_iterator<char>(e)), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Json Dump(const std::string& name) {
        std::ifstream in(dir / name);
        return Json::parse(in);
    }
    std::string P(const std::string& name) { return (dir / name).string(); }
    // When the bot wins the level, in seconds since the start (a run of its own, on a store of
    // its own): the script's steps are timed from it, so a level laid out anew keeps the test.
    double WinTime(int level) {
        const std::string trace = P("win-time.jsonl");
        const std::string cmd = std::string(WYRM_APP_PATH " --headless --data-dir ") + P("win-time-data") + " --level " +
                                std::to_string(level) + " --autoplay --until Win --trace " + trace + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return -1;
        std::ifstream in(trace);
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        return last.empty() ? -1 : Json::parse(last)["time"].get<double>();
    }
    static std::string At(double t) { return std::to_string(t); }
    static bool Open(const Json& d, const std::string& panel) {
        for (auto& p : d["panels"])
            if (p == "Canvas/" + panel) return true;
        return false;
    }
    static int Count(const Json& d, const std::string& prefix) {
        int n = 0;
        for (auto& [path, v] : d["ui"].items()) n += path.rfind(prefix, 0) == 0;
        return n;
    }
    static bool Shows(const Json& d, const std::string& path) { return d["ui"].contains(path); }
};
}  // namespace

TEST_F(ShopFlowTest, WinTripledWithAVideoBuyASkinWearItLoseAtABladeAndRevive) {
    std::string err;
    // Level 22, won by the bot, whose tripled payout stays under the first tab's price; the result
    // page opens a second after the win. (A straight run of the next level meets a blade; the
    // teaching levels have none in the way.)
    const double won = WinTime(22);
    ASSERT_GT(won, 0);
    ASSERT_EQ(Run(R"([
        {"at": )" + At(won + 2.2) +
                      R"(, "dump": ")" + P("win.json") + R"("},
        {"at": )" + At(won + 2.4) +
                      R"(, "click": "BtnEvent_AdsNextLevel"},
        {"at": )" + At(won + 3.7) +
                      R"(, "dump": ")" + P("flight.json") + R"("},
        {"at": )" + At(won + 5.7) +
                      R"(, "dump": ")" + P("paid.json") + R"("}
    ])",
                  "--level 22 --autoplay --seconds " + At(won + 6.3), &err),
              0)
        << err;

    auto win = Dump("win.json");
    ASSERT_EQ(win["gameState"], "Win");
    ASSERT_TRUE(Open(win, "ResultPanel"));
    const int length = win["snake"]["length"].get<int>();
    ASSERT_GT(length, 0);
    EXPECT_EQ(win["ui"]["Canvas/ResultPanel/WinPanelGO/Card/NormalMoneyTextRow/NormalMoneyText"]["text"],
              std::to_string(length));
    EXPECT_EQ(win["ui"]["Canvas/ResultPanel/WinPanelGO/Card/BtnEvent_AdsNextLevel/AdsAmount/AdsMoneyText"]["text"],
              std::to_string(3 * length));
    EXPECT_FALSE(Shows(win, "Canvas/ResultPanel/FailPanelGO/Card"));
    EXPECT_EQ(win["player"]["Gold"], 0);

    // After the video the coins fly before they are added.
    auto flight = Dump("flight.json");
    EXPECT_GT(Count(flight, "Canvas/CoinAnimation/AnimGO/"), 0);
    EXPECT_EQ(flight["player"]["Gold"], 0);

    auto paid = Dump("paid.json");
    EXPECT_EQ(paid["player"]["Gold"], 3 * length);
    EXPECT_EQ(paid["player"]["Level"], 22);
    EXPECT_FALSE(Open(paid, "ResultPanel"));
    const int gold = 3 * length;

    // The next level without the bot: the shop, then straight into its blade.
    ASSERT_EQ(Run(R"([
        {"at": 2.0, "click": "Canvas/MainPanel/BtnEvent_OpenShopPanel"},
        {"at": 2.5, "dump": ")" +
                      P("shop.json") + R"("},
        {"at": 2.6, "click": "BtnEvent_BuySkinByMoney"},
        {"at": 2.8, "click": "BtnEvent_BuySkinByAds"},
        {"at": 5.0, "dump": ")" +
                      P("bought.json") + R"("},
        {"at": 5.1, "click": "Canvas/ShopPanel/BtnEvent_Close"},
        {"at": 5.5, "dump": ")" +
                      P("closed.json") + R"("},
        {"at": 5.6, "click": "Canvas/MainPanel/TouchCo"},
        {"at": 5.7, "joystick": [0, 1]},
        {"at": 26.5, "dump": ")" +
                      P("fail.json") + R"("},
        {"at": 26.6, "joystick": [0, 0]},
        {"at": 26.7, "click": "BtnEvent_Resurgence"},
        {"at": 29.0, "dump": ")" +
                      P("revived.json") + R"("}
    ])",
                  "--seconds 29.5", &err),
              0)
        << err;

    auto shop = Dump("shop.json");
    ASSERT_TRUE(Open(shop, "ShopPanel"));
    EXPECT_FALSE(Shows(shop, "Canvas/TopPanel/SettingBtnGO"));
    EXPECT_EQ(shop["snake"]["skin"], 2);

    // Too few coins for the first tab's 300: only the video buys.
    auto bought = Dump("bought.json");
    ASSERT_LT(gold, 300);
    EXPECT_EQ(bought["player"]["Gold"], gold);
    ASSERT_EQ(bought["player"]["SkinList"].size(), 2u);
    const int skin = bought["player"]["SkinList"][1].get<int>();
    EXPECT_EQ(bought["player"]["SkinId"], skin);
    EXPECT_EQ(bought["snake"]["skin"], skin);
    EXPECT_TRUE(Shows(bought, "Canvas/ShopPanel/Pages/SkinPanel0/ListPanel/Skin_" + std::to_string(skin) + "/SelectedBg"));

    // The first tab's tiles, before and after: the worn skin has the check, an owned one neither
    // badge nor price, a locked one the padlock and the tab's price.
    const std::string firstTab = "Canvas/ShopPanel/Pages/SkinPanel0/ListPanel/Skin_";
    auto tile = [&](int id, const std::string& part) { return firstTab + std::to_string(id) + "/CurBtn/" + part; };
    int locked = -1;
    for (auto& [path, v] : bought["ui"].items())
        if (path.rfind(firstTab, 0) == 0 && path.ends_with("/PriceTag/PriceText"))
            locked = std::stoi(path.substr(firstTab.size()));
    ASSERT_GT(locked, 0) << "no locked tile on the first tab";
    struct Look {
        const Json* dump;
        int id;
        bool worn, locked;
    } looks[] = {{&shop, 2, true, false},
                 {&bought, skin, true, false},
                 {&bought, 2, false, false},
                 {&bought, locked, false, true}};
    for (const Look& l : looks) {
        EXPECT_EQ(Shows(*l.dump, tile(l.id, "WornBadge")), l.worn) << "skin " << l.id;
        EXPECT_EQ(Shows(*l.dump, tile(l.id, "LockBadge")), l.locked) << "skin " << l.id;
        EXPECT_EQ(Shows(*l.dump, tile(l.id, "PriceTag")), l.locked) << "skin " << l.id;
    }
    EXPECT_EQ(bought["ui"][tile(locked, "PriceTag/PriceText")]["text"], "300");

    auto closed = Dump("closed.json");
    EXPECT_FALSE(Open(closed, "ShopPanel"));
    EXPECT_TRUE(Shows(closed, "Canvas/TopPanel/SettingBtnGO"));

    auto fail = Dump("fail.json");
    ASSERT_EQ(fail["gameState"], "Fail");
    ASSERT_TRUE(Open(fail, "ResultPanel"));
    EXPECT_TRUE(Shows(fail, "Canvas/ResultPanel/FailPanelGO/Card/BtnEvent_Resurgence"));
    EXPECT_FALSE(Shows(fail, "Canvas/ResultPanel/WinPanelGO/Card"));
    EXPECT_EQ(fail["level"]["index"], 22);

    auto revived = Dump("revived.json");
    EXPECT_EQ(revived["gameState"], "Playing");
    EXPECT_FALSE(Open(revived, "ResultPanel"));
    EXPECT_EQ(revived["level"]["index"], 22);
    EXPECT_EQ(revived["player"]["Level"], 22);
    EXPECT_GE(revived["snake"]["segments"].get<int>(), 5);
    EXPECT_GT(revived["snake"]["head"][2].get<double>(), fail["snake"]["head"][2].get<double>());
    EXPECT_EQ(revived["snake"]["skin"], skin);
    EXPECT_EQ(revived["player"]["Gold"], gold);
}
