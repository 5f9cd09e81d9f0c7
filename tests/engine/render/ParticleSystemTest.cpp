/*
 * Runs a small particle effect through time and checks its particle count, its playing state and
 * the values of single particles. The tests share one burst set-up, change a few fields before the
 * first frame, then advance frames. Playing and emitting are separate states: an effect that has
 * stopped emitting still plays while particles live.
 */
#include <gtest/gtest.h>
#include "engine/render/ParticleSystem.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;

namespace {

class ParticleSystemTest : public WyrmTest::EngineFixture {
protected:
    // A one-second, non-looping burst of 12 particles that live half a second.
    ParticleSystem* Burst(bool playOnAwake = true) {
        auto* go = Make("Fx");
        // The object stays inactive while its fields are set, so activation starts the effect with
        // the finished settings. On an active object the component would wake as soon as it was
        // added.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->duration = 1.f;
        ps->rateOverTime = 0.f;
        // In order: time, particle count, number of repeats and the gap between them.
        ps->bursts = {{0.f, 12, 1, 0.f}};
        ps->startLifetime = 0.5f;
        go->SetActive(true);
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstEmitsItsCountOnTheFirstFrameAndPlayingEndsWhenTheLastDies) {
    auto* ps = Burst();
    EXPECT_TRUE(ps->isPlaying());
    // Activation starts playing, but particles appear with the first update.
    EXPECT_EQ(ps->particleCount(), 0);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    // Just short of the 0.5 s lifetime, so all 12 must still be alive.
    Seconds(0.45);
    EXPECT_EQ(ps->particleCount(), 12);
    Seconds(0.1);  // past the lifetime; the duration still runs, so it is still playing
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    Seconds(0.5);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, StopEndsEmissionOrClearsDependingOnBehaviour) {
    struct Case {
        ParticleStopBehavior behavior;
        int aliveAfterStop;
        bool playingAfterStop;
    } cases[] = {
        {ParticleStopBehavior::StopEmitting, 12, true},
        {ParticleStopBehavior::StopEmittingAndClear, 0, false},
    };
    for (const auto& c : cases) {
        auto* ps = Burst();
        Frames(1);
        ps->Stop(c.behavior);
        EXPECT_FALSE(ps->isEmitting());
        EXPECT_EQ(ps->particleCount(), c.aliveAfterStop);
        EXPECT_EQ(ps->isPlaying(), c.playingAfterStop);
        // Longer than the 0.5 s lifetime, so particles left by StopEmitting die and playing ends
        // with them.
        Seconds(0.6);
        EXPECT_EQ(ps->particleCount(), 0);
        EXPECT_FALSE(ps->isPlaying());
        DestroyImmediate(ps->gameObject());
    }
}

TEST_F(ParticleSystemTest, PlayRestartsTheClockSoBurstsFireAgain) {
    auto* ps = Burst(false);
    // Enough frames to show that nothing starts by itself when playOnAwake is off.
    Frames(5);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    Seconds(0.2);
    ps->Play();  // mid-way: the burst at time 0 is due again, the live particles stay
    Frames(1);
    // The first 12 are about 0.2 s into a 0.5 s life, so the second burst adds to them: 12 + 12.
    EXPECT_EQ(ps->particleCount(), 24);
}

TEST_F(ParticleSystemTest, LoopingRepeatsBurstsEachCycleAndRateEmitsSteadily) {
    auto* ps = Burst();
    // Already playing, but no frame has run, so these changes apply from the first emission.
    ps->looping = true;
    ps->duration = 0.5f;
    // Outlives the whole test, so the count equals the total emitted.
    ps->startLifetime = 10.f;
    ps->bursts = {{0.1f, 3, 2, 0.2f}};  // at 0.1 and 0.3 of each cycle
    ps->rateOverTime = 10.f;
    Seconds(1.0);  // two cycles: 4 bursts of 3, and 10 per second
    // Steady emission may fall one particle either side of a frame boundary, hence the tolerance
    // of 1.
    EXPECT_NEAR(ps->particleCount(), 4 * 3 + 10, 1);
    EXPECT_TRUE(ps->isPlaying());
    ps->maxParticles = 25;
    Seconds(2.0);
    // Without the cap, three seconds would give 6 cycles * 6 + 30 = 66 particles.
    EXPECT_EQ(ps->particleCount(), 25);
}

TEST_F(ParticleSystemTest, RunsOnGameTimeAndMovesUnderGravity) {
    auto* ps = Burst();
    ps->startSpeed = 0.f;
    ps->gravityModifier = 1.f;
    ps->startLifetime = 5.f;
    // With no radius and no speed, particles start at height 0 and gravity alone moves them.
    ps->shapeRadius = 0.f;
    Frames(1);
    Time::SetTimeScale(0.f);
    Seconds(1.0);
    ASSERT_EQ(ps->particleCount(), 12);
    EXPECT_FLOAT_EQ(ps->particles()[0].position.y, 0.f);
    Time::SetTimeScale(1.f);
    Seconds(0.5);
    // Under a gravity of 9.81, half a second is a fall of about 1.2, so the limit leaves room for
    // frame steps.
    EXPECT_LT(ps->particles()[0].position.y, -0.5f);
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheLifetimeCurves) {
    auto* ps = Burst();
    ps->startLifetime = 1.f;
    ps->startSize = 2.f;
    ps->sizeOverLifetimeEnd = 0.f;
    // Equal start colours leave no range to pick from, so the green check below is exact.
    ps->startColor = ps->startColor2 = Color(1.f, 0.5f, 0.f, 1.f);
    ps->colorOverLifetime.keys = {{0.f, Color(1, 1, 1, 1)}, {1.f, Color(1, 1, 1, 0)}};
    Frames(1);
    // Half of the 1 s lifetime: size goes from 2 towards 0 and reaches 1, alpha from 1 towards 0
    // and reaches 0.5.
    ps->Simulate(0.5f);
    ASSERT_GT(ps->particleCount(), 0);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.size, 1.f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(p.color.g, 0.5f);
}

TEST_F(ParticleSystemTest, ReenablingAnEffectThatPlaysOnAwakePlaysItAgain) {
    auto* ps = Burst();
    Frames(1);
    ps->gameObject()->SetActive(false);
    EXPECT_FALSE(ps->isPlaying());
    // Deactivating clears the live particles, so the 12 counted below come from a fresh burst.
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
}

}  // namespace
