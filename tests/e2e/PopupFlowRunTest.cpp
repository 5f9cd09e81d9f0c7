// After a win the reward popup replaces the result card: while it is open the card and its dim
// are gone (the panel stays open), and they are back for the payout once it closes.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

TEST(PopupFlowRunTest, ThePopupAfterAWinReplacesTheResultCard) {
    const fs::path dir = fs::temp_directory_path() / ("wyrm-popupflow-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Level 1 is won at 24.2 s; the result panel opens a second later with an interstitial.
    const json steps = json::array({
        {{"at", 25.6}, {"click", "BtnEvent_CloseInterstitial"}},
        {{"at", 25.8}, {"dump", (dir / "card.json").string()}},
        {{"at", 25.9}, {"click", "BtnEvent_NextLevel"}},
        {{"at", 26.8}, {"dump", (dir / "popup.json").string()}},
        {{"at", 27.0}, {"click", "_ButtonLuck"}},
        {{"at", 33.5}, {"click", "_ButtonClose"}},
        {{"at", 33.8}, {"dump", (dir / "payout.json").string()}},
    });
    std::ofstream(dir / "script.json") << steps.dump();
    const std::string cmd = std::string(WYRM_APP_PATH) +
                            " --headless --host ask --level 1 --autoplay --seconds 34 --now " +
                            "2026-12-23T10:00:00 --data-dir " + (dir / "data").string() + " --script " +
                            (dir / "script.json").string() + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    auto load = [&](const char* name) {
        std::ifstream in(dir / name);
        return json::parse(in);
    };
    const std::string card = "Canvas/ResultPanel/WinPanelGO/Card";
    const json before = load("card.json"), during = load("popup.json"), after = load("payout.json");
    EXPECT_TRUE(before["ui"].contains(card));
    EXPECT_TRUE(before["ui"].contains("Canvas/ResultPanel/Dim"));

    auto panels = [](const json& d) { return d["panels"].dump(); };
    EXPECT_NE(panels(during).find("Canvas/Roulette"), std::string::npos);
    EXPECT_NE(panels(during).find("Canvas/ResultPanel"), std::string::npos) << "the panel stays open under the popup";
    EXPECT_FALSE(during["ui"].contains(card)) << "the card shows under the roulette";
    EXPECT_FALSE(during["ui"].contains("Canvas/ResultPanel/Dim"));

    EXPECT_EQ(panels(after).find("Canvas/Roulette"), std::string::npos);
    EXPECT_TRUE(after["ui"].contains(card)) << "the card is back for the payout";
    fs::remove_all(dir);
}

}  // namespace
