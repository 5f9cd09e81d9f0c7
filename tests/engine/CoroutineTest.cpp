#include <string>
#include <vector>
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

namespace {
struct Host : Component {
    std::vector<std::string> trace;
    IEnumerator Seconds(float s, std::string label) {
        trace.push_back(label + ":begin");
        co_await WaitForSeconds(s);
        trace.push_back(label + ":end");
    }
    IEnumerator Inner() {
        trace.push_back("inner:begin");
        co_await WaitForNextFrame();
        trace.push_back("inner:end");
    }
    IEnumerator Outer() {
        trace.push_back("outer:begin");
        co_await Inner();
        trace.push_back("outer:after-inner");
        co_await Instant();
        trace.push_back("outer:end");
    }
    IEnumerator Instant() {
        trace.push_back("instant");
        co_return;
    }
    IEnumerator EndOfFrame() {
        co_await WaitForEndOfFrame();
        trace.push_back("eof:" + std::to_string(Time::frameCount()));
    }
    void LateUpdate() override {}
};

struct Guard {
    std::vector<std::string>* trace;
    ~Guard() { trace->push_back("frame destroyed"); }
};

class CoroutineTest : public EngineFixture {
protected:
    Host* host = nullptr;
    CoroutineTest() { host = Make("Host")->AddComponent<Host>(); }
};
}  // namespace

TEST_F(CoroutineTest, RunsSynchronouslyToFirstWaitAndResumesAfterGameSeconds) {
    host->StartCoroutine(host->Seconds(1.f, "a"));
    EXPECT_EQ(host->trace, (std::vector<std::string>{"a:begin"}));
    Frames(59);
    EXPECT_EQ(host->trace.size(), 1u);
    Frames(1);  // 60 frames of 1/60 s
    EXPECT_EQ(host->trace.back(), "a:end");
}

TEST_F(CoroutineTest, SecondsStandStillAtTimeScaleZeroButRealtimeWaitsDoNot) {
    struct RT : Component {
        bool done = false;
        IEnumerator Go() {
            co_await WaitForSecondsRealtime(0.5f);
            done = true;
        }
    };
    auto* rtc = host->gameObject()->AddComponent<RT>();
    host->StartCoroutine(host->Seconds(0.5f, "game"));
    rtc->StartCoroutine(rtc->Go());
    Time::SetTimeScale(0.f);
    Seconds(5);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"game:begin"}));
    EXPECT_TRUE(rtc->done);
    EXPECT_EQ(rt().time().time, 0.0);
    Time::SetTimeScale(1.f);
    Seconds(0.5);
    EXPECT_EQ(host->trace.back(), "game:end");
}

TEST_F(CoroutineTest, NestedSequenceResumesParentWhenItEnds) {
    host->StartCoroutine(host->Outer());
    EXPECT_EQ(host->trace, (std::vector<std::string>{"outer:begin", "inner:begin"}));
    Frames(1);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"outer:begin", "inner:begin", "inner:end", "outer:after-inner",
                                                     "instant", "outer:end"}));
    EXPECT_EQ(host->RunningCoroutineCount(), 0u);
}

TEST_F(CoroutineTest, EndOfFrameWaitResumesInTheSameFrame) {
    host->StartCoroutine(host->EndOfFrame());
    Frames(1);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"eof:1"}));
}

TEST_F(CoroutineTest, DeactivationAndDestroyStopSequencesAndDestroyTheirFrames) {
    std::vector<std::string> trace;
    auto routine = [](std::vector<std::string>* t) -> IEnumerator {
        Guard g{t};
        co_await WaitForSeconds(1.f);
        t->push_back("resumed");
    };
    host->StartCoroutine(routine(&trace));
    host->gameObject()->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"frame destroyed"}));
    host->gameObject()->SetActive(true);
    Seconds(2);
    EXPECT_EQ(trace.size(), 1u);
    // Disabling the component alone does not stop it.
    host->StartCoroutine(routine(&trace));
    host->SetEnabled(false);
    Seconds(1.1);
    EXPECT_EQ(trace.back(), "frame destroyed");
    EXPECT_EQ(trace[trace.size() - 2], "resumed");
    host->SetEnabled(true);
    // Destroying the owner stops it.
    host->StartCoroutine(routine(&trace));
    size_t before = trace.size();
    DestroyImmediate(host->gameObject());
    EXPECT_EQ(trace.size(), before + 1);
    EXPECT_EQ(trace.back(), "frame destroyed");
}

TEST_F(CoroutineTest, StopAllStopsNestedChildrenAndStartingOnInactiveObjectFails) {
    host->StartCoroutine(host->Outer());
    host->StopAllCoroutines();
    Frames(3);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"outer:begin", "inner:begin"}));
    host->gameObject()->SetActive(false);
    Coroutine c = host->StartCoroutine(host->Instant());
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(log_.Contains("inactive"));
    EXPECT_EQ(host->trace.size(), 2u);
}

TEST_F(CoroutineTest, AwaitingAnotherOwnersSequenceAndStoppingOneself) {
    auto* other = Make("Other")->AddComponent<Host>();
    Coroutine slow = other->StartCoroutine(other->Seconds(0.5f, "slow"));
    auto waiter = [](Coroutine c, std::vector<std::string>* t) -> IEnumerator {
        co_await c;
        t->push_back("joined");
    };
    host->StartCoroutine(waiter(slow, &host->trace));
    Seconds(0.45);
    EXPECT_TRUE(host->trace.empty());
    Seconds(0.1);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"joined"}));

    // A sequence that destroys its own object right away is ended safely.
    auto selfDestruct = [](Host* h) -> IEnumerator {
        DestroyImmediate(h->gameObject());
        co_await WaitForNextFrame();
    };
    auto* doomed = Make("Doomed")->AddComponent<Host>();
    doomed->StartCoroutine(selfDestruct(doomed));
    Frames(2);
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
}

TEST_F(CoroutineTest, ExceptionEndsTheSequenceWithAnErrorLine) {
    auto bad = []() -> IEnumerator {
        co_await WaitForNextFrame();
        throw std::runtime_error("boom");
    };
    host->StartCoroutine(bad());
    Frames(2);
    EXPECT_TRUE(log_.Contains("boom"));
    EXPECT_EQ(host->RunningCoroutineCount(), 0u);
}

TEST_F(CoroutineTest, InvokeAndInvokeRepeatingRunOnGameTimeAndEndWithComponent) {
    int once = 0, rep = 0;
    host->Invoke([&] { ++once; }, 0.5f);
    host->InvokeRepeating([&] { ++rep; }, 0.1f, 0.2f, "rep");
    EXPECT_TRUE(host->IsInvoking("rep"));
    Frames(29);  // 0.483 s
    EXPECT_EQ(once, 0);
    Frames(1);  // 0.5 s
    EXPECT_EQ(once, 1);
    EXPECT_EQ(rep, 3);  // 0.1, 0.3, 0.5
    Time::SetTimeScale(0.f);
    Seconds(1);
    EXPECT_EQ(rep, 3);
    Time::SetTimeScale(1.f);
    host->CancelInvoke("rep");
    Seconds(1);
    EXPECT_EQ(rep, 3);
    host->InvokeRepeating([&] { ++rep; }, 0.f, 0.1f);
    DestroyImmediate(host);
    Seconds(1);
    EXPECT_EQ(rep, 3);
}

TEST_F(CoroutineTest, MessagesAreQueuedAndDeliveredBetweenFramesByObjectName) {
    std::vector<std::string> got;
    host->RegisterMessage("VideoRewardCallBack", [&](const std::string& a) { got.push_back(a); });
    rt().PostMessage("Host", "VideoRewardCallBack", "x");
    EXPECT_TRUE(got.empty());
    Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"x"}));
    rt().PostMessage("Nobody", "VideoRewardCallBack", "");
    rt().PostMessage("Host", "Unknown", "");
    Frames(1);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_TRUE(log_.Contains("no object named 'Nobody'"));
    EXPECT_TRUE(log_.Contains("has no receiver"));
}

TEST_F(CoroutineTest, WaitUntilChecksOncePerFrame) {
    bool flag = false;
    int after = 0;
    auto r = [](bool* f, int* a) -> IEnumerator {
        co_await WaitUntil([f] { return *f; });
        ++*a;
    };
    host->StartCoroutine(r(&flag, &after));
    Frames(5);
    EXPECT_EQ(after, 0);
    flag = true;
    Frames(1);
    EXPECT_EQ(after, 1);
}
