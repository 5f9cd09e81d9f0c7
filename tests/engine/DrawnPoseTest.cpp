// Interpolated transforms are drawn one fixed step in the past, between the poses they had then:
// they glide at any frame rate while the rules read the plain, stepped values.
#include <cmath>
#include <functional>
#include <vector>
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

namespace {

// Moves its object forward by `perStep` every fixed step, and by `perFrame` in Update.
class Stepper : public Component {
public:
    float perStep = 1.f, perFrame = 0.f;
    void FixedUpdate() override { transform()->SetPosition(transform()->position() + Vector3(0, 0, perStep)); }
    void Update() override {
        if (perFrame != 0.f) transform()->SetPosition(transform()->position() + Vector3(0, 0, perFrame));
    }
};

// Puts its object at z = 5 x the game time: in fixed steps, or from frame to frame.
class Runner : public Component {
public:
    bool inSteps = true;
    void FixedUpdate() override {
        if (inSteps) transform()->SetPosition({0, 0, 5.f * float(Time::time())});
    }
    void Update() override {
        if (!inSteps) transform()->SetPosition({0, 0, 5.f * float(Time::time())});
    }
};

class DrawnPoseTest : public EngineFixture {
protected:
    Transform* Moving(float perStep, bool interpolated) {
        GameObject* go = Make("Moving");
        go->AddComponent<Stepper>()->perStep = perStep;
        go->transform()->SetInterpolated(interpolated);
        return go->transform();
    }
    // The drawn z of each of `frames` frames of the given length.
    std::vector<float> DrawnZ(Transform* t, int frames, float frame) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            rt().Step(frame);
            out.push_back(t->drawnPosition().z);
        }
        return out;
    }
};

TEST_F(DrawnPoseTest, FixedStepMotionIsDrawnAtAnEvenPaceAtAnyFrameRate) {
    struct Case {
        float fps;
    };
    for (Case c : {Case{20.f}, Case{30.f}, Case{60.f}, Case{90.f}, Case{120.f}}) {
        SCOPED_TRACE(c.fps);
        Transform* t = Moving(0.1f, true);
        DrawnZ(t, 4, 1.f / c.fps);  // two steps in, so both snapshots exist
        std::vector<float> z = DrawnZ(t, 24, 1.f / c.fps);
        const float expected = 0.1f * 50.f / c.fps;  // 5 units a second
        for (size_t i = 1; i < z.size(); ++i) EXPECT_NEAR(z[i] - z[i - 1], expected, 1e-4f) << "frame " << i;
        // Never ahead of the rules: one step behind at most.
        EXPECT_LE(z.back(), t->position().z + 1e-5f);
        EXPECT_GE(z.back(), t->position().z - 0.1f - 1e-5f);
        Destroy(t->gameObject());
        Frames(1);
    }
}

TEST_F(DrawnPoseTest, WhatHangsBelowIsCarriedAndPlainTransformsAreDrawnWhereTheyAre) {
    Transform* t = Moving(0.1f, true);
    GameObject* child = Make("Child", t);
    child->transform()->SetLocalPosition({0, 1, 2});
    Transform* plain = Moving(0.1f, false);
    for (int i = 0; i < 7; ++i) {
        rt().Step(1.f / 60.f);
        EXPECT_TRUE(Approximately(child->transform()->drawnPosition(), t->drawnPosition() + Vector3(0, 1, 2)));
        EXPECT_EQ(plain->drawnPosition(), plain->position());
        EXPECT_EQ(plain->drawnMatrix(), plain->localToWorldMatrix());
    }
    EXPECT_NE(t->drawnPosition(), t->position());
}

TEST_F(DrawnPoseTest, AHandOverBetweenStepAndFrameMotionShowsNoHitch) {
    // The same run at 5 units a second, moved in fixed steps, then from frame to frame, then in
    // steps again: drawn at one pace throughout.
    for (float fps : {30.f, 60.f, 90.f}) {
        SCOPED_TRACE(fps);
        GameObject* go = Make("Runner");
        auto* runner = go->AddComponent<Runner>();
        Transform* t = go->transform();
        t->SetInterpolated(true);
        const float frame = 1.f / fps;
        std::vector<float> z = DrawnZ(t, 30, frame);
        runner->inSteps = false;
        std::vector<float> more = DrawnZ(t, 30, frame);
        z.insert(z.end(), more.begin(), more.end());
        runner->inSteps = true;
        more = DrawnZ(t, 30, frame);
        z.insert(z.end(), more.begin(), more.end());
        for (size_t i = 6; i < z.size(); ++i) EXPECT_NEAR(z[i] - z[i - 1], 5.f * frame, 1e-3f) << "frame " << i;
        Destroy(go);
        Frames(1);
    }
}

TEST_F(DrawnPoseTest, AJumpAndARestAreDrawnWhereTheyAre) {
    struct Case {
        const char* name;
        float perStep;
    };
    for (Case c : {Case{"a jump of four units a step", 4.f}, Case{"standing still", 0.f}}) {
        SCOPED_TRACE(c.name);
        Transform* t = Moving(c.perStep, true);
        for (int i = 0; i < 9; ++i) {
            rt().Step(1.f / 60.f);
            if (i >= 2) {
                EXPECT_EQ(t->drawnPosition(), t->position()) << "frame " << i;
            }
        }
        Destroy(t->gameObject());
        Frames(1);
    }
}

TEST_F(DrawnPoseTest, AChangeAfterTheFrameWasDrawnIsDrawnInTheSameFrame) {
    // Two like hierarchies (a gliding parent, a child, a plain object aside); the first's child is
    // read before the change, the second's only after it: both must be drawn alike, and where
    // the change puts them.
    struct Node {
        Transform *grand, *parent, *child, *aside;
    };
    struct Case {
        const char* name;
        std::function<void(Node&)> change;
    };
    const Case cases[] = {
        {"the parent moved", [](Node& n) { n.parent->SetLocalPosition(n.parent->localPosition() + Vector3(0, 0, 10)); }},
        {"the grandparent moved",
         [](Node& n) {
             n.grand->SetLocalPosition({2, 0, 0});
         }},
        {"the parent no longer glides", [](Node& n) { n.parent->SetInterpolated(false); }},
        {"the child moved to a plain parent", [](Node& n) { n.child->SetParent(n.aside, false); }},
    };
    // Some other transform glides all along, so drawn placements are always worked out.
    Transform* other = Moving(0.f, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto build = [&](const char* name) {
            Node n;
            n.grand = Make(std::string(name) + "Grand")->transform();
            n.parent = Moving(0.2f, true);
            n.parent->SetParent(n.grand, false);
            n.child = Make("Child", n.parent)->transform();
            n.child->SetLocalPosition({0, 1, 0});
            n.aside = Make("Aside")->transform();
            n.aside->SetLocalPosition({5, 0, 0});
            return n;
        };
        Node read = build("Read"), fresh = build("Fresh");
        Matrix4x4 before{1.f};
        for (int i = 0; i < 9; ++i) {
            rt().Step(1.f / 90.f);
            before = read.child->drawnMatrix();
            EXPECT_EQ(read.grand->drawnMatrix(), read.grand->localToWorldMatrix());
        }
        c.change(read);
        c.change(fresh);
        const Matrix4x4 after = read.child->drawnMatrix();
        EXPECT_EQ(after, fresh.child->drawnMatrix());
        EXPECT_EQ(read.child->drawnRotation(), fresh.child->drawnRotation());
        EXPECT_NE(after, before);
        for (Node* n : {&read, &fresh}) {
            Destroy(n->grand->gameObject());
            Destroy(n->aside->gameObject());
        }
        Frames(1);
    }
    Destroy(other->gameObject());
}

}  // namespace
