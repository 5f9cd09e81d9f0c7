#include <string>
#include <vector>
#include "engine/tween/Tween.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

namespace {

class TweenTest : public EngineFixture {
protected:
    Transform* Obj(const std::string& name = "Obj") { return Make(name)->transform(); }
    std::vector<std::string> trace;
    std::function<void()> Note(std::string s) {
        return [this, s] { trace.push_back(s); };
    }
};

TEST_F(TweenTest, MoveReachesItsEndOnTimeAndCallsBackInOrder) {
    Transform* t = Obj();
    int updates = 0;
    Tween tw = Tweens::LocalMove(t, {6, 0, 0}, 1.f)
                   .SetEase(Ease::Linear)
                   .OnUpdate([&] { ++updates; })
                   .OnComplete(Note("complete"));
    Frames(30);
    EXPECT_NEAR(t->localPosition().x, 3.f, 1e-3f);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(tw.IsPlaying());
    Frames(30);
    EXPECT_EQ(t->localPosition(), Vector3(6, 0, 0));
    EXPECT_EQ(trace, std::vector<std::string>{"complete"});
    EXPECT_EQ(updates, 60);
    EXPECT_FALSE(tw.IsActive());  // auto-killed
    Frames(5);
    EXPECT_EQ(updates, 60);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEasesMapTheirEnds) {
    Transform* t = Obj();
    Tweens::LocalMove(t, {1, 0, 0}, 1.f);
    Frames(30);
    EXPECT_NEAR(t->localPosition().x, 0.75f, 1e-3f);

    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},    {Ease::InOutCubic, 0.5f, 0.5f}, {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 1.f, 1.f},      {Ease::InElastic, 0.f, 0.f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-4f) << int(c.ease);
    // Overshooting eases leave 0..1 on the way and still land on 1.
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.f);
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.f);
    EXPECT_GT(EvaluateEase(Ease::OutElastic, 0.1f), 1.f);
    for (Ease e : {Ease::OutBack, Ease::OutElastic, Ease::InOutElastic, Ease::InOutBounce, Ease::InOutExpo})
        EXPECT_FLOAT_EQ(EvaluateEase(e, 1.f), 1.f);
}

TEST_F(TweenTest, DelayWaitsAndStartValueIsTakenWhenTheDelayEnds) {
    Transform* t = Obj();
    Tweens::LocalMove(t, {10, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart(Note("start"));
    Frames(15);
    EXPECT_TRUE(trace.empty());
    t->SetLocalPosition({4, 0, 0});  // moved during the delay
    Frames(15);
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    Frames(15);
    EXPECT_NEAR(t->localPosition().x, 7.f, 1e-3f);  // halfway from 4
    Frames(15);
    EXPECT_EQ(t->localPosition().x, 10.f);
}

TEST_F(TweenTest, KillByHandleStopsWithoutCompletingAndHandleStaysSafe) {
    Transform* t = Obj();
    Tween tw = Tweens::LocalMove(t, {1, 0, 0}, 1.f).OnComplete(Note("complete")).OnKill(Note("kill"));
    Frames(10);
    Vector3 at = t->localPosition();
    tw.Kill();
    Frames(60);
    EXPECT_EQ(t->localPosition(), at);
    EXPECT_EQ(trace, std::vector<std::string>{"kill"});
    EXPECT_FALSE(tw.IsActive());
    tw.Kill();
    tw.Restart();
    tw.Pause();
    tw.SetEase(Ease::Linear).OnComplete(Note("late"));
    EXPECT_EQ(tw.Duration(), 0.f);
    Frames(60);
    EXPECT_EQ(trace, std::vector<std::string>{"kill"});
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    Transform* t = Obj();
    Tween tw = Tweens::LocalMove(t, {2, 0, 0}, 1.f).OnComplete(Note("complete"));
    Frames(3);
    tw.Kill(true);
    EXPECT_EQ(t->localPosition().x, 2.f);
    EXPECT_EQ(trace, std::vector<std::string>{"complete"});
}

TEST_F(TweenTest, KillByTargetKillsOnlyThatTargetsTweens) {
    Transform* a = Obj("A");
    Transform* b = Obj("B");
    float volume = 1.f;
    Tweens::LocalMove(a, {1, 0, 0}, 1.f).OnComplete(Note("a move"));
    Tweens::Scale(a, {2, 2, 2}, 1.f).OnComplete(Note("a scale"));
    Tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 0.f, 1.f).SetTarget(a).OnComplete(Note("a fade"));
    Tweens::LocalMove(b, {1, 0, 0}, 1.f).OnComplete(Note("b move"));
    Frames(10);
    EXPECT_TRUE(Tweens::IsTweening(a));
    EXPECT_EQ(Tweens::Kill(a), 3);
    EXPECT_FALSE(Tweens::IsTweening(a));
    float frozen = volume;
    Frames(60);
    EXPECT_EQ(trace, std::vector<std::string>{"b move"});
    EXPECT_EQ(volume, frozen);
    EXPECT_EQ(Tweens::Kill(a), 0);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    struct Holder : Component {
        float value = 0.f;
    };
    Transform* t = Obj("Moved");
    auto* h = Make("Holder")->AddComponent<Holder>();
    Tween move =
        Tweens::LocalMove(t, {1, 0, 0}, 1.f).OnUpdate(Note("update")).OnComplete(Note("complete")).OnKill(Note("kill"));
    Tween fade = Tweens::To([h] { return h->value; }, [h](float v) { h->value = v; }, 1.f, 1.f)
                     .SetTarget(h)
                     .OnComplete(Note("fade complete"));
    Destroy(t->gameObject());  // takes effect at the end of this frame
    DestroyImmediate(h);
    Frames(1);
    trace.clear();
    Frames(60);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TimeScaleZeroStopsTweensUnlessTheyIgnoreIt) {
    Transform* a = Obj("A");
    Transform* b = Obj("B");
    Tweens::LocalMove(a, {1, 0, 0}, 1.f).SetEase(Ease::Linear);
    Tweens::LocalMove(b, {1, 0, 0}, 1.f).SetEase(Ease::Linear).SetIgnoreTimeScale(true);
    Frames(30);
    Time::SetTimeScale(0.f);
    Frames(60);
    EXPECT_NEAR(a->localPosition().x, 0.5f, 1e-3f);
    EXPECT_EQ(b->localPosition().x, 1.f);
    Time::SetTimeScale(1.f);
    Frames(30);
    EXPECT_EQ(a->localPosition().x, 1.f);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Transform* t = Obj();
    Tween tw = Tweens::LocalMove(t, {1, 0, 0}, 1.f).SetEase(Ease::Linear);
    Frames(30);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    Frames(30);
    EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-3f);
    tw.Play();
    Frames(30);
    EXPECT_EQ(t->localPosition().x, 1.f);
}

TEST_F(TweenTest, RotationTakesTheShortestWay) {
    Transform* t = Obj();
    t->SetLocalEulerAngles({0, 350, 0});
    Tweens::LocalRotate(t, {0, 10, 0}, 1.f).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_TRUE(Approximately(t->localRotation(), Quat::identity, 1e-4f)) << t->localEulerAngles().y;
    Frames(30);
    EXPECT_NEAR(t->localEulerAngles().y, 10.f, 1e-2f);
}

TEST_F(TweenTest, KeptPunchReturnsToItsStartAndCanBeRestarted) {
    Transform* t = Obj();
    int completes = 0;
    Tween punch = Tweens::PunchScale(t, Vector3(1.05f), 0.2f, 1, 0.f).SetAutoKill(false).OnComplete([&] { ++completes; });
    float peak = 0.f;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        peak = std::max(peak, t->localScale().x);
        EXPECT_GE(t->localScale().x, 1.f - 1e-5f);  // elasticity 0: never below the start
    }
    EXPECT_GT(peak, 1.9f);
    EXPECT_LE(peak, 2.05f + 1e-4f);
    EXPECT_EQ(t->localScale(), Vector3(1.f));
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(punch.IsActive());
    EXPECT_TRUE(punch.IsComplete());
    punch.Restart();
    Frames(3);
    EXPECT_GT(t->localScale().x, 1.1f);
    Frames(20);
    EXPECT_EQ(t->localScale(), Vector3(1.f));
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, ElasticPunchSwingsPastTheStart) {
    Transform* t = Obj();
    Tweens::PunchPosition(t, {0, 1, 0}, 1.f, 6, 1.f).SetEase(Ease::Linear);
    float lowest = 0.f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, t->localPosition().y);
    }
    EXPECT_LT(lowest, -0.5f);
    EXPECT_EQ(t->localPosition(), Vector3(0.f));
}

TEST_F(TweenTest, PathPassesItsPointsAndLooksAheadInFull3D) {
    Transform* t = Obj();
    // Up a ramp, then along +x.
    std::vector<Vector3> points = {{0, 0, 4}, {0, 4, 8}, {4, 4, 12}};
    PathOptions opt;
    opt.resolution = 50;
    opt.lookAhead = 0.01f;
    std::vector<Vector3> visited;
    Tween path = Tweens::Path(t, points, 2.f, opt).SetEase(Ease::Linear).OnUpdate([&] {
        visited.push_back(t->position());
    });
    Frames(1);
    // Facing along the path as it goes: forward matches the direction to the next position.
    float worstAlign = 1.f, maxUp = 0.f;
    for (int i = 0; i < 118; ++i) {
        Vector3 before = t->position(), fwd = t->forward();
        Frames(1);
        Vector3 step = Normalized(t->position() - before);
        worstAlign = std::min(worstAlign, glm::dot(step, fwd));
        maxUp = std::max(maxUp, fwd.y);
    }
    Frames(5);
    EXPECT_FALSE(path.IsActive());
    EXPECT_GT(worstAlign, 0.95f);
    EXPECT_GT(maxUp, 0.5f);  // climbing: the head tilts up, not only yaws
    for (const Vector3& p : points) {
        float best = 1e9f;
        for (const Vector3& v : visited) best = std::min(best, Distance(v, p));
        EXPECT_LT(best, 0.15f) << p.x << "," << p.y << "," << p.z;
    }
    EXPECT_TRUE(Approximately(t->position(), points.back(), 1e-4f));
    EXPECT_GT(glm::dot(t->forward(), Normalized(points[2] - points[1])), 0.99f);  // kept facing the last stretch
}

TEST_F(TweenTest, PathWithDelayStartsFromWhereTheObjectThenIs) {
    Transform* t = Obj();
    PathOptions opt;
    opt.type = PathType::Linear;
    Tweens::Path(t, {{0, 0, 10}}, 1.f, opt).SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(29);
    EXPECT_EQ(t->position(), Vector3(0.f));
    t->SetPosition({0, 0, 4});
    Frames(31);
    EXPECT_NEAR(t->position().z, 7.f, 1e-2f);
}

TEST_F(TweenTest, SequenceRunsItsItemsInOrderAndOnTime) {
    Transform* a = Obj("A");
    Transform* b = Obj("B");
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::LocalMove(a, {1, 0, 0}, 0.4f).OnComplete(Note("a done")))
        .AppendCallback(Note("callback"))
        .AppendInterval(0.2f)
        .Append(Tweens::LocalMove(b, {0, 1, 0}, 0.6f).OnStart(Note("b start")).OnComplete(Note("b done")))
        .Join(Tweens::Scale(a, {2, 2, 2}, 0.3f).OnComplete(Note("a scaled")));
    s.OnComplete(Note("sequence done"));
    EXPECT_EQ(s.Duration(), 1.2f);
    Frames(23);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(b->localPosition(), Vector3(0.f));
    Frames(1);  // 0.4 s
    EXPECT_EQ(trace, (std::vector<std::string>{"a done", "callback"}));
    Frames(12);  // 0.6 s: the interval is over
    Frames(1);
    EXPECT_EQ(trace.back(), "b start");
    EXPECT_GT(b->localPosition().y, 0.f);
    Frames(35);  // 1.2 s
    EXPECT_EQ(trace, (std::vector<std::string>{"a done", "callback", "b start", "a scaled", "b done", "sequence done"}));
    EXPECT_EQ(a->localScale(), Vector3(2.f));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceJumpedInOneFrameStillRunsEverythingInOrder) {
    Transform* a = Obj();
    Sequence s = Tweens::Sequence();
    s.AppendCallback(Note("first"))
        .Append(Tweens::LocalMove(a, {1, 0, 0}, 0.01f).OnComplete(Note("move")))
        .AppendCallback(Note("last"));
    Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "move", "last"}));
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
    Transform* t = Obj();
    Tween self;
    self = Tweens::LocalMove(t, {1, 0, 0}, 1.f).OnUpdate([&] {
        if (t->localPosition().x > 0.5f) self.Kill();
    });
    self.OnComplete(Note("never"));
    Tween other = Tweens::Scale(t, {3, 3, 3}, 1.f).OnComplete(Note("other never"));
    Tween chained;
    Tweens::DelayedCall(0.25f, [&] {
        other.Kill();
        chained = Tweens::LocalMove(Obj("Next"), {0, 0, 5}, 0.1f).OnComplete(Note("chained"));
    });
    Seconds(2);
    EXPECT_EQ(trace, std::vector<std::string>{"chained"});
    EXPECT_LT(t->localPosition().x, 0.7f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, RestartFromItsOwnCompletionLoopsIt) {
    Transform* t = Obj();
    int completes = 0;
    Tween tw = Tweens::LocalMove(t, {1, 0, 0}, 0.5f).SetAutoKill(false);
    tw.OnComplete([&] {
        if (++completes < 3) tw.Restart();
    });
    Seconds(3);
    EXPECT_EQ(completes, 3);
    EXPECT_TRUE(tw.IsComplete());
}

}  // namespace

TEST_F(TweenTest, AFixedStepTweenRunsInThePhysicsStepsAndEndsOnTheSameStepAtEveryFrameRate) {
    // Started between frames, 0.5 s: 25 physics steps at any frame time.
    std::vector<double> endedAt;
    for (float dt : {1.f / 10, 1.f / 30, 1.f / 60, 1.f / 120}) {
        SCOPED_TRACE(1.f / dt);
        Transform* t = Obj();
        int updates = 0;
        double ended = -1;
        Tweens::LocalMove(t, {5, 0, 0}, 0.5f)
            .SetEase(Ease::Linear)
            .SetUpdateInFixedStep(true)
            .OnUpdate([&] {
                ++updates;
                // Each update lands on a whole step: 0.1 of the way per step.
                EXPECT_NEAR(t->localPosition().x, 0.2f * float(updates), 1e-4f);
            })
            .OnComplete([&] { ended = rt().time().fixedTime; });
        const double from = rt().time().fixedTime;
        rt().StepSeconds(0.7, dt);
        EXPECT_EQ(updates, 25);
        EXPECT_EQ(t->localPosition(), Vector3(5, 0, 0));
        endedAt.push_back(ended - from);
    }
    for (double e : endedAt) EXPECT_NEAR(e, endedAt.front(), 1e-6);
    // At time scale 0 no physics step runs, and no fixed-step tween moves.
    Transform* still = Obj("Still");
    Tweens::LocalMove(still, {1, 0, 0}, 0.5f).SetUpdateInFixedStep(true);
    Time::SetTimeScale(0.f);
    Frames(30);
    EXPECT_EQ(still->localPosition(), Vector3(0, 0, 0));
    Time::SetTimeScale(1.f);
}
