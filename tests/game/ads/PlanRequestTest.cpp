// The remote plan and the older switch, asked of a loopback server.
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "content/MainScene.hpp"
#include "game/ads/ADUtilBeta.hpp"
#include "game/ads/PlanManager.hpp"
#include "support/EngineFixture.hpp"
#include "support/LoopbackHttpServer.hpp"

using namespace Engine;
using WyrmTest::LoopbackHttpServer;

namespace {

constexpr double kBound = 10.0;  // real seconds any one request may take in these tests

struct Reply {
    int status = 200;
    std::string body;
    bool stall = false;  // answer nothing until the client has given up
};

class PlanRequestTest : public WyrmTest::EngineFixture {
protected:
    PlanRequestTest() {
        http.server().Get(R"(/Byte/class/app7/OpenInfo\.php)",
                          [this](const httplib::Request&, httplib::Response& res) { Answer(res); });
        http.server().Get("/switch/OpenInfo.php",
                          [this](const httplib::Request&, httplib::Response& res) { Answer(res); });
        http.Start();
    }

    void Answer(httplib::Response& res) {
        if (reply.stall) http.Hold(kBound);
        res.status = reply.status;
        res.set_content(reply.body, "text/plain");
    }

    // Steps frames, in real time, until done() or the bound.
    template <class Done>
    void RunUntil(Done done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kBound);
        while (!done() && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done()) << "the request did not complete in time";
    }

    PlanManager* RequestPlan(const std::string& base, int32_t preset, double timeout = kBound) {
        PlanManager* pm = nullptr;
        Wyrmpath::Content::SpawnWired("PlanManager", [&](GameObject& go) {
            pm = go.AddComponent<PlanManager>();
            pm->URL = base;
            pm->PlanAPP_ID = "app7";
            pm->requestTimeout = timeout;
            pm->MoreAD.assign(15, preset);
        });
        RunUntil([pm] { return pm->planAnswered(); });
        return pm;
    }

    LoopbackHttpServer http;
    Reply reply;
};

std::vector<int32_t> Table(std::vector<int32_t> head, int32_t rest) {
    head.resize(15, rest);
    return head;
}

std::string ZeroToSixteen() {
    std::string s;
    for (int i = 0; i <= 16; ++i) s += (i ? "-" : "") + std::to_string(i);
    return s;
}

struct PlanCase {
    const char* name;
    Reply reply;
    int32_t preset;
    std::vector<int32_t> expected;
};

TEST_F(PlanRequestTest, AnswerBodiesFillTheTableByTheirRules) {
    const std::vector<PlanCase> cases = {
        {"two ones", {200, "1-1"}, 0, Table({1, 1}, 0)},
        {"0 to 16: pieces past the table ignored",
         {200, ZeroToSixteen()},
         9,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"a letter third ends processing", {200, "0-3-x-1"}, 7, Table({0, 3}, 7)},
        {"spaces around the dash", {200, "5 - 6"}, 7, Table({5, 6}, 7)},
        {"plus sign, tab and line break", {200, "+4-\t2\n"}, 7, Table({4, 2}, 7)},
        {"an empty piece ends processing", {200, "1--2"}, 7, Table({1}, 7)},
        {"a piece past 32 bits ends processing", {200, "3-2147483648-1"}, 7, Table({3}, 7)},
        {"largest 32-bit number", {200, "2147483647"}, 7, Table({2147483647}, 7)},
        {"empty body", {200, ""}, 7, Table({}, 7)},
        {"error status keeps the table", {500, "1-1"}, 7, Table({}, 7)},
        {"not found keeps the table", {404, "2-2"}, 7, Table({}, 7)},
        {"a body past the bound is no answer", {200, std::string(PlanManager::kMaxPlanBody + 1, '1')}, 7, Table({}, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        PlanManager* pm = RequestPlan(http.Url("/Byte/class/"), c.preset);
        EXPECT_EQ(pm->MoreAD, c.expected);
        DestroyImmediate(pm->gameObject());
    }
}

TEST_F(PlanRequestTest, LogsTheBodyOrTheErrorStatus) {
    reply = {200, "1-1\n0"};
    DestroyImmediate(RequestPlan(http.Url("/Byte/class/"), 0)->gameObject());
    EXPECT_EQ(log_.Count("Web=1-1\\n0"), 1) << "the body's line break is escaped in the log";

    reply = {200, "1-\xff-3 \xe4\xb8\xad"};
    DestroyImmediate(RequestPlan(http.Url("/Byte/class/"), 0)->gameObject());
    EXPECT_EQ(log_.Count("Web=1-\\xff-3 \xe4\xb8\xad"), 1) << "bytes that are not UTF-8 are escaped, characters kept";

    reply = {503, "busy"};
    PlanManager* pm = RequestPlan(http.Url("/Byte/class/"), 0);
    EXPECT_EQ(log_.Count(" 连接错误：HTTP 503"), 1);
    EXPECT_FALSE(log_.Contains("Web=busy"));
    EXPECT_EQ(pm->MoreAD, Table({}, 0));
}

TEST_F(PlanRequestTest, NoAnswerInTimeOrNoServerIsAConnectionErrorAndChangesNothing) {
    // " 连接错误：" and the error's text.
    auto connectionErrors = [this] {
        const std::string head = " 连接错误：";
        int n = 0;
        for (const auto& l : log_.lines()) n += l.text.size() > head.size() && l.text.compare(0, head.size(), head) == 0;
        return n;
    };
    reply = {200, "4-4", true};
    PlanManager* pm = RequestPlan(http.Url("/Byte/class/"), 7, 0.3);
    http.Release();
    EXPECT_EQ(pm->MoreAD, Table({}, 7));
    EXPECT_EQ(connectionErrors(), 1) << "a time-out is a failed connection";
    DestroyImmediate(pm->gameObject());

    std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/Byte/class/";
    pm = RequestPlan(refused, 7);
    EXPECT_EQ(pm->MoreAD, Table({}, 7));
    EXPECT_EQ(connectionErrors(), 2) << "so is a refused one";
    EXPECT_FALSE(log_.Contains("Web=")) << "no answer, no body to log";
    EXPECT_FALSE(log_.Contains("is not a number"));
}

TEST_F(PlanRequestTest, AsksOncePerCreationAtTheIdentifiersAddress) {
    reply = {200, "0-2-1"};
    PlanManager* pm = RequestPlan(http.Url("/Byte/class/"), 0);
    RunUntil([this] { return http.requests() >= 1; });  // the server counts after answering
    Frames(30);
    EXPECT_EQ(http.requests(), 1);
    EXPECT_EQ(pm->MoreAD, Table({0, 2, 1}, 0));
}

struct SwitchCase {
    const char* name;
    Reply reply;
    bool isOpen;
    const char* logLine;
};

TEST_F(PlanRequestTest, SwitchOpensOnlyOnExactlyOne) {
    const std::vector<SwitchCase> cases = {
        {"exactly 1", {200, "1"}, true, "是否开启True"},
        {"1 and a line break", {200, "1\n"}, false, "是否开启False"},
        {"a space before 1", {200, " 1"}, false, "是否开启False"},
        {"the word true", {200, "true"}, false, "是否开启False"},
        {"empty", {200, ""}, false, "是否开启False"},
        {"error status", {404, "1"}, false, " 网络连接错误：HTTP 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        log_.Clear();
        ADUtil::ADUtilBeta* sw = nullptr;
        Wyrmpath::Content::SpawnWired("ADUtilBeta", [&](GameObject& go) {
            sw = go.AddComponent<ADUtil::ADUtilBeta>();
            sw->URL = http.Url("/switch/OpenInfo.php");
        });
        RunUntil([&] { return log_.Contains("是否开启") || log_.Contains("网络连接错误"); });
        EXPECT_EQ(sw->IsOpen, c.isOpen);
        EXPECT_EQ(log_.Count(c.logLine), 1);
        DestroyImmediate(sw->gameObject());
    }
}

TEST_F(PlanRequestTest, SwitchWithoutServerLogsFalse) {
    ADUtil::ADUtilBeta* sw = nullptr;
    Wyrmpath::Content::SpawnWired("ADUtilBeta", [&](GameObject& go) {
        sw = go.AddComponent<ADUtil::ADUtilBeta>();
        sw->URL = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/switch/OpenInfo.php";
    });
    RunUntil([&] { return log_.Contains("是否开启"); });
    EXPECT_EQ(log_.Count("是否开启False"), 1);
    EXPECT_FALSE(sw->IsOpen);
}

}  // namespace

TEST_F(PlanRequestTest, APlanMovedToAnotherHostIsNotAskedThere) {
    const std::string plan = "/Byte/class/app7/OpenInfo.php";
    http.server().Get("/elsewhere" + plan, [this, plan](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("http://localhost:" + std::to_string(http.port()) + plan);
    });
    http.server().Get("/here" + plan, [plan](const httplib::Request&, httplib::Response& res) { res.set_redirect(plan); });
    reply = {200, "1-1"};
    int before = http.requests();
    PlanManager* pm = RequestPlan(http.Url("/elsewhere/Byte/class/"), 7);
    EXPECT_EQ(pm->MoreAD, Table({}, 7));
    EXPECT_TRUE(log_.Contains("is not followed (another host)"));
    EXPECT_EQ(http.requests() - before, 1);
    DestroyImmediate(pm->gameObject());
    // On the same host the plan is where the redirect leads.
    pm = RequestPlan(http.Url("/here/Byte/class/"), 7);
    EXPECT_EQ(pm->MoreAD, Table({1, 1}, 7));
}
