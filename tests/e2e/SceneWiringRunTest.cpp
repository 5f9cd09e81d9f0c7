// Pieces of the scene that only a whole run shows: the skin showcase behind the offers, the
// not-enough-coins notice, the no-network popup and the plan simulator's debug canvas.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include "ScriptedRun.hpp"
#include <sys/wait.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class SceneWiringRunTest : public WyrmTest::ScriptedRun {
protected:
    SceneWiringRunTest() : ScriptedRun("wyrm-wiring") {}
    static bool Open(const json& d, const std::string& panel) {
        for (auto& p : d["panels"])
            if (p == "Canvas/" + panel) return true;
        return false;
    }
};

// Three wins of the day, forced, then the next-level button: the third win offers a skin.
json ThirdWinScript(const std::string& offerDump, const std::string& takenDump) {
    return json::array({
        {{"at", 3.0}, {"state", "Win"}},
        {{"at", 3.1}, {"state", "Playing"}},
        {{"at", 3.2}, {"state", "Win"}},
        {{"at", 3.3}, {"state", "Playing"}},
        {{"at", 3.4}, {"state", "Win"}},
        {{"at", 5.0}, {"click", "BtnEvent_NextLevel"}},
        {{"at", 5.5}, {"dump", offerDump}},
        {{"at", 5.6}, {"click", "Canvas/UIEnterExtend/Card/_ButtonVideo"}},
        {{"at", 7.0}, {"dump", takenDump}},
    });
}

}  // namespace

TEST_F(SceneWiringRunTest, TheSkinOfferTheSignInAndTheShopShowTheRealSkin) {
    ASSERT_EQ(Run("--seconds 7.5 --lang en --host reward", ThirdWinScript(P("offer.json"), P("taken.json"))), 0) << err;
    json offer = Dump("offer.json");
    ASSERT_EQ(offer["statistics"]["TodayWinNum"], 3);
    ASSERT_TRUE(Open(offer, "UIEnterExtend"));
    EXPECT_EQ(offer["showcases"]["controllers"], 1) << "one showcase controller in the scene";
    EXPECT_EQ(offer["showcases"]["adsPicture"], "AdsShow");
    EXPECT_EQ(offer["ui"]["Canvas/UIEnterExtend/Card/Stage/_RawImage"]["texture"], "AdsShow");
    json taken = Dump("taken.json");
    EXPECT_FALSE(Open(taken, "UIEnterExtend"));
    EXPECT_EQ(taken["player"]["SkinId"], offer["showcases"]["ads"]) << "the skin on the picture is the one given";
    EXPECT_NE(offer["showcases"]["ads"], offer["player"]["SkinId"]);

    const json script = json::array({
        {{"at", 2.5}, {"click", "Canvas/MainPanel/BtnEvent_Sign"}},
        {{"at", 3.0}, {"dump", P("sign.json")}},
        {{"at", 3.1}, {"click", "Canvas/Day7/Card/_ButtonGet"}},
        {{"at", 4.0}, {"click", "Canvas/Day7/Card/_ButtonClose"}},
        {{"at", 4.5}, {"click", "Canvas/MainPanel/BtnEvent_OpenShopPanel"}},
        {{"at", 5.0}, {"dump", P("shop.json")}},
    });
    fs::remove_all(dir / "data");
    ASSERT_EQ(Run("--seconds 5.5 --lang en", script), 0) << err;
    json sign = Dump("sign.json");
    ASSERT_TRUE(Open(sign, "Day7"));
    // The shipped sign-in gives skin 5 on its third day; the sign-in dresses the showcase in 5.
    EXPECT_EQ(sign["ui"]["Canvas/Day7/Card/ContentObject/Day3/_RawImage"]["texture"], "AdsShow");
    EXPECT_EQ(sign["showcases"]["ads"], 5);
    json shop = Dump("shop.json");
    ASSERT_TRUE(Open(shop, "ShopPanel"));
    EXPECT_EQ(shop["ui"]["Canvas/ShopPanel/SkinShow"]["texture"], "ShopShow");
    EXPECT_EQ(shop["showcases"]["shop"], shop["player"]["SkinId"]);
}

TEST_F(SceneWiringRunTest, BuyingWithTooFewCoinsShowsTheNoticeForTwoSeconds) {
    const json script = json::array({
        {{"at", 2.5}, {"click", "Canvas/MainPanel/BtnEvent_OpenShopPanel"}},
        {{"at", 3.0}, {"click", "BtnEvent_BuySkinByMoney"}},
        {{"at", 3.1}, {"dump", P("notice.json")}},
        {{"at", 4.8}, {"dump", P("still.json")}},
        {{"at", 5.2}, {"dump", P("gone.json")}},
    });
    ASSERT_EQ(Run("--seconds 5.5 --lang en", script), 0) << err;
    json notice = Dump("notice.json");
    ASSERT_TRUE(Open(notice, "ShopPanel"));
    EXPECT_EQ(notice["ui"]["Canvas/objui/Text"]["text"], "Not enough coins");
    EXPECT_EQ(notice["player"]["Gold"], 0);
    EXPECT_EQ(notice["player"]["SkinList"].size(), 1u);
    EXPECT_TRUE(Dump("still.json")["ui"].contains("Canvas/objui/Text"));
    json gone = Dump("gone.json");
    EXPECT_FALSE(gone["ui"].contains("Canvas/objui/Text"));
    EXPECT_TRUE(Open(gone, "ShopPanel"));
}

TEST_F(SceneWiringRunTest, OfflineTheGameFreezesBehindTheNoNetworkPopupUntilTheNetworkIsBack) {
    const json script = json::array({
        {{"at", 29.0}, {"dump", P("before.json")}},
        {{"at", 36.0}, {"dump", P("frozen.json")}},
        {{"at", 38.0}, {"reachability", "lan"}},
        {{"at", 38.5}, {"dump", P("back.json")}},
    });
    ASSERT_EQ(Run("--seconds 39 --lang en --offline", script), 0) << err;
    const std::string popup = "Canvas/AppNetwork/_Popup/Card/Title";
    json before = Dump("before.json");
    EXPECT_EQ(before["timeScale"], 1.0);
    EXPECT_FALSE(before["ui"].contains(popup));
    EXPECT_EQ(before["log"].back()["text"], "当前没有网络！") << "logged every frame while offline";

    json frozen = Dump("frozen.json");
    EXPECT_EQ(frozen["timeScale"], 0.0);
    EXPECT_EQ(frozen["ui"][popup]["text"], "No network");
    EXPECT_LT(frozen["time"]["game"].get<double>(), 30.5) << "frozen at the first check, 30 s in";

    json back = Dump("back.json");
    EXPECT_EQ(back["timeScale"], 1.0);
    EXPECT_FALSE(back["ui"].contains(popup));
    EXPECT_GT(back["time"]["game"].get<double>(), frozen["time"]["game"].get<double>());
}

TEST_F(SceneWiringRunTest, ThePlanSimulatorLeavesItsButtonAndThePopupsItOpensTappable) {
    json script = json::array({
        {{"at", 2.5}, {"click", "PlanTestCanvas/BtnEvent_OpenOrClosePanel"}},
        {{"at", 2.6}, {"click", "PlanTestCanvas/BtnEvent_OpenOrClosePanel"}},
        {{"at", 2.7}, {"dump", P("folded.json")}},
        {{"at", 2.8}, {"click", "PlanTestCanvas/BtnEvent_OpenOrClosePanel"}},
        {{"at", 2.9}, {"click", "PlanTestCanvas/PanelGO/Show_点击"}},
    });
    // Taps faster than the bar drains: it fills and pays at the sixth (0.2 a tap, less the drain);
    // a tap after that would find the popup gone, and a failed step ends the run.
    for (int i = 0; i < 6; ++i)
        script.push_back({{"at", 3.0 + 0.05 * i}, {"click", "Canvas/QuickClick/Card/_ButtonClick"}});
    for (const json& step : json::array({
             {{"at", 5.0}, {"click", "PlanTestCanvas/BtnEvent_OpenOrClosePanel"}},
             {{"at", 5.1}, {"click", "PlanTestCanvas/PanelGO/BtnEvent_ShowBanner"}},
             {{"at", 5.2}, {"click", "PlanTestCanvas/BtnEvent_OpenOrClosePanel"}},
             {{"at", 5.3}, {"click", "PlanTestCanvas/PanelGO/BtnEvent_ShowVideo"}},
             {{"at", 6.0}, {"dump", P("after.json")}},
         }))
        script.push_back(step);
    ASSERT_EQ(Run("--seconds 6.5 --lang en --debug --host reward", script), 0) << err;
    EXPECT_EQ(err.find("landed on"), std::string::npos) << err;
    EXPECT_FALSE(Dump("folded.json")["ui"].contains("PlanTestCanvas/PanelGO"));
    EXPECT_NE(err.find("点击奖励：50"), std::string::npos) << "the quick-click paid";
    EXPECT_NE(err.find("横幅展示...........0"), std::string::npos);
    EXPECT_NE(err.find("获取视频奖励"), std::string::npos) << "the host test panel's video came back";
    json after = Dump("after.json");
    EXPECT_FALSE(Open(after, "QuickClick"));
    EXPECT_FALSE(after["ui"].contains("PlanTestCanvas/PanelGO")) << "a request folds the panel away";
}

TEST_F(SceneWiringRunTest, TheGiftShowsDuringTheRunAndLeavesTheEndShowClear) {
    const json script = json::array({
        {{"at", 12.0}, {"dump", P("run.json")}},
        {{"at", 22.0}, {"dump", P("end.json")}},
    });
    ASSERT_EQ(Run("--level 1 --autoplay --seconds 22.5 --lang en", script), 0) << err;
    const std::string icon = "Canvas/GameOnline/OnlineIcon/_BUttonIcon";
    json run = Dump("run.json"), end = Dump("end.json");
    ASSERT_EQ(run["gameState"], "Playing");
    EXPECT_TRUE(run["ui"].contains(icon));
    ASSERT_EQ(end["gameState"], "EndShow");
    EXPECT_FALSE(end["ui"].contains(icon)) << "the gift sits over the pads' numbers";
}

TEST_F(SceneWiringRunTest, InADebugRunTheGiftShowsAndOpensWhileTheDebugToolsAreFolded) {
    const std::string icon = "Canvas/GameOnline/OnlineIcon/_BUttonIcon";
    const json script = json::array({
        {{"at", 61.0}, {"click", "Canvas/DebugPanel/BtnEvent_OpenOrClosePanel"}},
        {{"at", 61.2}, {"dump", P("tools.json")}},
        {{"at", 61.5}, {"click", "Canvas/DebugPanel/BtnEvent_OpenOrClosePanel"}},
        {{"at", 62.0}, {"click", icon}},
        {{"at", 62.5}, {"dump", P("gift.json")}},
    });
    ASSERT_EQ(Run("--seconds 63 --lang en --debug", script), 0) << err;
    json tools = Dump("tools.json"), gift = Dump("gift.json");
    ASSERT_TRUE(tools["ui"].contains("Canvas/DebugPanel/PanelGO"));
    EXPECT_FALSE(tools["ui"].contains(icon)) << "the open tools are a card over the screen";
    EXPECT_TRUE(gift["ui"].contains("Canvas/GameOnline/_RewardDelog/Card")) << "the tap on the gift opened its dialog";
}
