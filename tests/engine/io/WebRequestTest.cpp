#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include "engine/io/WebRequest.hpp"
#include "support/EngineFixture.hpp"
#include "support/LoopbackHttpServer.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;
using WyrmTest::LoopbackHttpServer;

namespace {

constexpr double kHoldBound = 10.0;  // a stalled handler never outlives this

class WebRequestTest : public EngineFixture {
protected:
    WebRequestTest() {
        auto& s = http.server();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("0-2-1", "text/plain"); });
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("oops", "text/plain");
        });
        s.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        // No Content-Length: the bound is found while the body streams in.
        s.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            size_t total = std::stoul(req.matches[1]);
            res.set_chunked_content_provider("text/plain", [total](size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                std::string piece(std::min<size_t>(256, total - offset), 'y');
                return sink.write(piece.data(), piece.size());
            });
        });
        // Redirects: to a path on this host, to this server under another host name, in a loop.
        s.Get(R"(/to/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string where = req.matches[1];
            res.set_redirect(where == "localhost" ? "http://localhost:" + std::to_string(http.port()) + "/ok"
                             : where == "loop"    ? std::string("/to/loop")
                             : where == "self"    ? http.Url("/ok")
                                                  : "/" + where);
        });
        s.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            http.Hold(kHoldBound);
            res.set_content("late", "text/plain");
        });
        http.Start();
    }

    // Steps frames until the request is done, for at most a few real seconds.
    bool StepUntilDone(const WebRequest& r, double realSeconds = 5.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!r.isDone() && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return r.isDone();
    }

    size_t Active() { return WebRequestSystem::Get(rt()).activeCount(); }

    LoopbackHttpServer http;
};

struct AnswerCase {
    std::string path;
    WebResult result;
    long status;
    std::string body;
    std::string error;
};

TEST_F(WebRequestTest, AnswersCarryTheirStatusBodyAndError) {
    const AnswerCase cases[] = {
        {"/ok", WebResult::Success, 200, "0-2-1", ""},
        {"/status/404", WebResult::HttpError, 404, "oops", "HTTP 404"},
        {"/status/500", WebResult::HttpError, 500, "oops", "HTTP 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WebRequest r(http.Url(c.path));
        r.Send();
        ASSERT_TRUE(StepUntilDone(r));
        EXPECT_EQ(r.result(), c.result);
        EXPECT_EQ(r.status(), c.status);
        EXPECT_EQ(r.body(), c.body);
        EXPECT_EQ(r.error(), c.error);
    }
    EXPECT_EQ(Active(), 0u);
}

struct BoundCase {
    std::string path;
    size_t bound;
    WebResult result;
};

TEST_F(WebRequestTest, BodyOverTheBoundFailsInsteadOfBeingCut) {
    const BoundCase cases[] = {
        {"/sized/1000", 1000, WebResult::Success},
        {"/sized/1001", 1000, WebResult::BodyTooLarge},
        {"/chunked/1000", 1000, WebResult::Success},
        {"/chunked/5000", 1000, WebResult::BodyTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WebRequest r(http.Url(c.path), {.maxBodyBytes = c.bound});
        r.Send();
        ASSERT_TRUE(StepUntilDone(r));
        EXPECT_EQ(r.result(), c.result) << r.error();
        if (c.result == WebResult::Success) {
            EXPECT_EQ(r.body().size(), c.bound);
            EXPECT_EQ(r.error(), "");
        } else {
            EXPECT_EQ(r.body(), "");
            EXPECT_NE(r.error().find("larger than 1000 bytes"), std::string::npos) << r.error();
        }
    }
}

TEST_F(WebRequestTest, SilentServerTimesOutWithoutStatus) {
    WebRequest r(http.Url("/held"), {.timeoutSeconds = 0.3});
    r.Send();
    ASSERT_TRUE(StepUntilDone(r));
    EXPECT_EQ(r.result(), WebResult::ConnectionError);
    EXPECT_EQ(r.status(), 0);
    EXPECT_EQ(r.body(), "");
    EXPECT_NE(r.error().find("timed out"), std::string::npos) << r.error();
}

TEST_F(WebRequestTest, RefusedConnectionEndsWithoutStatus) {
    int port = LoopbackHttpServer::UnusedPort();
    ASSERT_GT(port, 0);
    WebRequest r("http://127.0.0.1:" + std::to_string(port) + "/ok");
    r.Send();
    ASSERT_TRUE(StepUntilDone(r));
    EXPECT_EQ(r.result(), WebResult::ConnectionError);
    EXPECT_EQ(r.status(), 0);
    EXPECT_FALSE(r.error().empty());
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsUrlsAreSent) {
    std::string hostPort = "127.0.0.1:" + std::to_string(http.port());
    const std::pair<std::string, std::string> cases[] = {
        {"ftp://" + hostPort + "/ok", "only http and https"},
        {"file:///etc/hostname", "only http and https"},
        {"gopher://" + hostPort + "/ok", "only http and https"},
        {hostPort + "/ok", "URL"},
        {"http://", "URL"},
        {"", "empty URL"},
    };
    for (const auto& [url, why] : cases) {
        SCOPED_TRACE(url);
        WebRequest r(url);
        r.Send();
        EXPECT_TRUE(r.isDone());
        EXPECT_EQ(r.result(), WebResult::InvalidUrl);
        EXPECT_NE(r.error().find(why), std::string::npos) << r.error();
        EXPECT_EQ(Active(), 0u);
    }
    Frames(5);
    EXPECT_EQ(http.requests(), 0);
}

struct Fetcher : Component {
    std::string url;
    double timeout = 10.0;
    std::optional<WebRequest> member;  // a request the component holds beyond one sequence
    bool resumed = false;
    std::thread::id resumedOn;
    long status = -1;
    std::string body;
    IEnumerator Fetch() {
        WebRequest r(url, {.timeoutSeconds = timeout});
        co_await r.Send();
        resumed = true;
        resumedOn = std::this_thread::get_id();
        status = r.status();
        body = r.body();
    }
    IEnumerator FetchMember() {
        member.emplace(url);
        co_await member->Send();
        resumed = true;
    }
};

TEST_F(WebRequestTest, SequenceAwaitsTheRequestWithoutBlockingFramesAndResumesOnTheMainThread) {
    auto* f = Make("Fetcher")->AddComponent<Fetcher>();
    f->url = http.Url("/held");
    f->StartCoroutine(f->Fetch());
    // Frames go on while the server stalls; a blocking request would end the hold first.
    Frames(30);
    EXPECT_FALSE(f->resumed);
    EXPECT_EQ(Active(), 1u);
    http.Release();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!f->resumed && std::chrono::steady_clock::now() < until) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(f->resumed);
    EXPECT_EQ(f->resumedOn, std::this_thread::get_id());
    EXPECT_EQ(f->status, 200);
    EXPECT_EQ(f->body, "late");
}

TEST_F(WebRequestTest, WaitingForAnswersTheSequenceResumesInTheFrameAfterTheSend) {
    http.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        res.set_content("slow", "text/plain");
    });
    WebRequestSystem::Get(rt()).SetWaitForAnswers(true);
    struct Case {
        std::string url;
        long status;
    };
    // An answer, a time-out and a refused connection: each lands in the frame after the send.
    const Case cases[] = {{http.Url("/slow"), 200},
                          {http.Url("/held"), 0},
                          {"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/ok", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto* f = Make("Fetcher")->AddComponent<Fetcher>();
        f->url = c.url;
        f->timeout = 0.3;
        f->StartCoroutine(f->Fetch());
        Frames(1);
        EXPECT_TRUE(f->resumed);
        EXPECT_EQ(f->status, c.status);
        EXPECT_EQ(Active(), 0u);
    }
}

TEST_F(WebRequestTest, OwnerGoingAwayMidFlightCancelsQuietly) {
    enum class End { DestroyObject, DestroyObjectNow, StopSequences, DestroyComponentHoldingRequest };
    for (End end : {End::DestroyObject, End::DestroyObjectNow, End::StopSequences, End::DestroyComponentHoldingRequest}) {
        SCOPED_TRACE(static_cast<int>(end));
        log_.Clear();
        auto* go = Make("Owner");
        auto* f = go->AddComponent<Fetcher>();
        f->url = http.Url("/held");
        if (end == End::DestroyComponentHoldingRequest)
            f->StartCoroutine(f->FetchMember());
        else
            f->StartCoroutine(f->Fetch());
        Frames(3);
        ASSERT_EQ(Active(), 1u);
        switch (end) {
            case End::DestroyObject: Destroy(go); break;
            case End::DestroyObjectNow: DestroyImmediate(go); break;
            case End::StopSequences: f->StopAllCoroutines(); break;
            case End::DestroyComponentHoldingRequest: Destroy(f); break;
        }
        Frames(3);
        EXPECT_EQ(Active(), 0u);
        EXPECT_TRUE(log_.lines().empty()) << log_.lines().front().text;
    }
}

TEST_F(WebRequestTest, AbortedRequestEndsCancelledAndItsWaitEnds) {
    struct Waiter : Component {
        WebRequest* r = nullptr;
        bool resumed = false;
        IEnumerator Wait() {
            co_await r->Send();
            resumed = true;
        }
    };
    WebRequest r(http.Url("/held"));
    auto* w = Make("Waiter")->AddComponent<Waiter>();
    w->r = &r;
    w->StartCoroutine(w->Wait());
    Frames(3);
    r.Abort();
    Frames(1);
    EXPECT_TRUE(w->resumed);
    EXPECT_EQ(r.result(), WebResult::Cancelled);
    EXPECT_EQ(r.status(), 0);
    EXPECT_EQ(Active(), 0u);
    Destroy(w->gameObject());
    Frames(1);
}

TEST_F(WebRequestTest, RequestOutlivingItsEngineReadsCancelled) {
    WebRequest r(http.Url("/held"));
    r.Send();
    Frames(3);
    runtime_.reset();
    EXPECT_TRUE(r.isDone());
    EXPECT_EQ(r.result(), WebResult::Cancelled);
}

}  // namespace

TEST_F(WebRequestTest, RedirectsAreFollowedOnlyOnTheHostAsked) {
    const struct {
        std::string path;
        WebResult result;
        std::string body, error;
    } cases[] = {
        {"/to/ok", WebResult::Success, "0-2-1", ""},
        {"/to/self", WebResult::Success, "0-2-1", ""},
        {"/to/localhost", WebResult::HttpError, "",
         "HTTP 302: the redirect to http://localhost:" + std::to_string(http.port()) +
             "/ok is not followed (another host)"},
        {"/to/loop", WebResult::HttpError, "",
         "HTTP 302: the redirect to " + http.Url("/to/loop") + " is not followed (too many redirects)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const int before = http.requests();
        WebRequest r(http.Url(c.path));
        r.Send();
        ASSERT_TRUE(StepUntilDone(r));
        EXPECT_EQ(r.result(), c.result);
        EXPECT_EQ(r.body(), c.body);
        EXPECT_EQ(r.error(), c.error);
        // Nothing was asked of the other host.
        if (c.path == "/to/localhost") {
            EXPECT_EQ(http.requests() - before, 1);
        }
    }
}
