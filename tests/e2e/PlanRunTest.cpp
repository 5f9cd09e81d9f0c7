// The remote plan as a headless run meets it: answers that take their time, and no server.
#include <chrono>
#include <string>
#include <thread>
#include "ScriptedRun.hpp"
#include "support/LoopbackHttpServer.hpp"

using nlohmann::json;
using WyrmTest::LoopbackHttpServer;

namespace {

class PlanRunTest : public WyrmTest::ScriptedRun {
protected:
    PlanRunTest() : ScriptedRun("wyrm-plan") {}
    static std::string Host(int port) { return "127.0.0.1:" + std::to_string(port); }
};

}  // namespace

TEST_F(PlanRunTest, EveryRunWithASlowServerCountsTheStartAlike) {
    // A phone gets an answer in 80 ms long before its first level has loaded; a headless run
    // steps its frames far faster than that and must still see the answer where a phone would.
    LoopbackHttpServer http;
    http.server().Get(R"(/Byte/class/wyrmpath/OpenInfo\.php)", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        res.set_content("0-1", "text/plain");
    });
    http.server().Get("/switch/OpenInfo.php", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        res.set_content("1", "text/plain");
    });
    http.Start();
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        std::filesystem::remove_all(dir / "data");
        ASSERT_EQ(Run("--plan-host " + Host(http.port()) + " --plan-id wyrmpath --seconds 2.5 --dump " + P("d.json"),
                      json::array()),
                  0)
            << err;
        const json d = Dump("d.json");
        ASSERT_EQ(d["gameState"], "LoadedLevel");
        EXPECT_EQ(d["settings"].value("MOREAD1", 0), 1) << "the level's start counted against the plan's allowance";
        EXPECT_NE(err.find("Web=0-1"), std::string::npos) << err;
    }
}

TEST_F(PlanRunTest, WithoutAServerTheRequestFailsAsAConnection) {
    ASSERT_EQ(Run("--plan-host " + Host(LoopbackHttpServer::UnusedPort()) + " --frames 30", json::array()), 0) << err;
    EXPECT_NE(err.find("[message]  连接错误：Failed to connect"), std::string::npos) << err;
    EXPECT_EQ(err.find("is not a number"), std::string::npos) << err;
    EXPECT_EQ(err.find("Web="), std::string::npos) << err;
}
