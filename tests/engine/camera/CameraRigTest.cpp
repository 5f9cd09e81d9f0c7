#include "engine/camera/CameraRig.hpp"
#include <vector>
#include "support/EngineFixture.hpp"

using namespace Engine;
using WyrmTest::EngineFixture;

namespace {

class CameraRigTest : public EngineFixture {
protected:
    Transform* camera = nullptr;
    CameraBrain* brain = nullptr;
    CameraRigTest() {
        auto* go = Make("Main Camera");
        camera = go->transform();
        brain = go->AddComponent<CameraBrain>();
    }
    VirtualCamera* Virtual(const std::string& name, const Vector3& at, int priority = 10) {
        auto* go = Make(name);
        go->transform()->SetPosition(at);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
};

TEST_F(CameraRigTest, SwitchBlendsThroughTheMiddleAndEndsOnTheNewCamera) {
    auto* a = Virtual("A", {0, 0, 0});
    auto* b = Virtual("B", {10, 0, 0});
    b->transform()->SetEulerAngles({0, 90, 0});
    b->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_EQ(camera->position(), Vector3(0.f));  // the first camera is taken at once
    EXPECT_EQ(brain->activeCamera(), a);

    a->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    brain->defaultBlend = 0.5f;
    Frames(15);  // half the blend; ease in-out is symmetric
    EXPECT_TRUE(brain->isBlending());
    EXPECT_TRUE(Approximately(camera->position(), {5, 0, 0}, 1e-3f));
    EXPECT_NEAR(camera->eulerAngles().y, 45.f, 0.1f);
    Frames(5);
    EXPECT_GT(camera->position().x, 5.f);
    Frames(10);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_TRUE(Approximately(camera->position(), {10, 0, 0}, 1e-5f));
    EXPECT_TRUE(Approximately(camera->rotation(), b->transform()->rotation(), 1e-5f));
}

TEST_F(CameraRigTest, HighestPriorityWinsThenTheLatestActivated) {
    auto* low = Virtual("Low", {1, 0, 0}, 5);
    auto* high = Virtual("High", {2, 0, 0}, 20);
    brain->blendStyle = CameraBlendStyle::Cut;
    Frames(1);
    EXPECT_EQ(brain->activeCamera(), high);
    EXPECT_EQ(camera->position().x, 2.f);
    high->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain->activeCamera(), low);
    auto* rival = Virtual("Rival", {3, 0, 0}, 5);
    Frames(1);
    EXPECT_EQ(brain->activeCamera(), rival);
    EXPECT_EQ(camera->position().x, 3.f);
}

TEST_F(CameraRigTest, FollowsWithItsOffsetAndLooksAtItsTarget) {
    Transform* target = Make("Target")->transform();
    auto* v = Virtual("Follow", {0, 0, 0});
    v->follow = target;
    v->lookAt = target;
    v->followOffset = {0, 3, -4};
    Frames(1);
    EXPECT_TRUE(Approximately(camera->position(), {0, 3, -4}));
    EXPECT_TRUE(Approximately(camera->forward(), Normalized({0, -3, 4}), 1e-5f));

    struct Mover : Component {
        void LateUpdate() override { transform()->Translate({0, 0, 1}); }
    };
    target->gameObject()->AddComponent<Mover>();
    Frames(3);  // moved in LateUpdate, followed in the same frame
    EXPECT_TRUE(Approximately(camera->position(), {0, 3, -1}));

    v->damping = 0.5f;
    target->SetPosition({10, 0, 0});
    target->GetComponent<Mover>()->SetEnabled(false);
    Frames(1);
    EXPECT_GT(camera->position().x, 0.f);
    EXPECT_LT(camera->position().x, 10.f);
    Seconds(1);
    EXPECT_TRUE(Approximately(camera->position(), {10, 3, -4}, 1e-2f));

    v->follow = nullptr;  // stays where it is
    target->SetPosition({50, 0, 0});
    Vector3 before = camera->position();
    Frames(5);
    EXPECT_TRUE(Approximately(camera->position(), before, 1e-4f));
}

TEST_F(CameraRigTest, ABlendAboutTheAimSwingsRoundTheMovingTargetAndKeepsItInView) {
    // Two views from either side of a target that drops during the switch: straight across, the
    // blend would pass 6 from the target (over whatever trails behind it); about the aim it keeps
    // its distance of 10 and the target in the middle of the picture.
    Transform* target = Make("Target")->transform();
    struct Drop : Component {
        void Update() override { transform()->Translate({0, -5.f * runtime().time().deltaTime, 0}); }
    };
    auto make = [&](const char* name, const Vector3& offset) {
        auto* v = Virtual(name, offset);
        v->follow = target;
        v->lookAt = target;
        v->followOffset = offset;
        return v;
    };
    make("From", {8, 0, -6});
    auto* to = make("To", {-8, 0, -6});
    to->blendAboutAim = true;
    to->gameObject()->SetActive(false);
    Frames(1);
    target->gameObject()->AddComponent<Drop>();
    to->gameObject()->SetActive(true);
    brain->defaultBlend = 0.5f;
    float nearest = 1e9f;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const Vector3 d = target->position() - camera->position();
        nearest = std::min(nearest, glm::length(d));
        EXPECT_GT(glm::dot(camera->forward(), Normalized(d)), 0.9999f) << "frame " << i;
    }
    EXPECT_GT(nearest, 10.f - 1e-3f);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_TRUE(Approximately(camera->position(), target->position() + Vector3(-8, 0, -6), 1e-4f));
}

TEST_F(CameraRigTest, ImpulseShakesTheViewAndDiesAway) {
    Virtual("Still", {0, 1, 0});
    auto* source = Make("Shaker")->AddComponent<ImpulseSource>();
    source->duration = 0.5f;
    Frames(1);
    source->GenerateImpulse({0.5f, 0.2f, 0});
    float largest = 0.f;
    bool crossed = false;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        Vector3 off = camera->position() - Vector3(0, 1, 0);
        largest = std::max(largest, glm::length(off));
        crossed |= off.x < 0.f;
        EXPECT_NEAR(off.z, 0.f, 1e-6f);
    }
    EXPECT_GT(largest, 0.3f);
    EXPECT_LE(largest, glm::length(Vector3(0.5f, 0.2f, 0)) + 1e-4f);
    EXPECT_TRUE(crossed);  // it swings, it does not just push
    Frames(2);
    EXPECT_TRUE(Approximately(camera->position(), {0, 1, 0}, 1e-6f));
    EXPECT_EQ(CameraSystem::Get(rt()).impulseCount(), 0u);
}

// Lifts the pose its camera worked out by one unit, and notes the frames on which the camera
// was fresh.
class Lift : public CameraExtension {
public:
    std::vector<bool> fresh;
    void PostPipeline(VirtualCamera& c, Vector3& position, Quaternion&, float) override {
        fresh.push_back(c.fresh());
        position.y += 1.f;
    }
};

TEST_F(CameraRigTest, AnExtensionShapesThePoseAndHearsWhenItsCameraIsFresh) {
    auto* target = Make("Target")->transform();
    auto* v = Virtual("V", {0, 0, 0});
    v->follow = target;
    v->followOffset = {0, 2, -5};
    auto* lift = v->gameObject()->AddComponent<Lift>();
    brain->blendStyle = CameraBlendStyle::Cut;
    Frames(3);
    EXPECT_TRUE(Approximately(camera->position(), {0, 3, -5}, 1e-5f));
    EXPECT_EQ(lift->fresh, (std::vector<bool>{true, false, false}));
    v->gameObject()->SetActive(false);
    v->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_TRUE(lift->fresh.back());
}

TEST_F(CameraRigTest, AShakeThatTurnsLeavesThePositionAndSwingsTheView) {
    Virtual("Still", {0, 1, 0});
    auto* source = Make("Shaker")->AddComponent<ImpulseSource>();
    source->duration = 0.5f;
    brain->impulseTurns = 4.f;
    Frames(1);
    const Quaternion rest = camera->rotation();
    source->GenerateImpulse({0.5f, 0.2f, 0});
    float widest = 0.f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_EQ(camera->position(), Vector3(0, 1, 0));
        widest = std::max(widest, Angle(camera->rotation(), rest));
    }
    EXPECT_GT(widest, 1.f);
    EXPECT_LE(widest, 4.f * glm::length(Vector3(0.5f, 0.2f, 0)) + 1e-3f);
    Frames(2);
    EXPECT_LT(Angle(camera->rotation(), rest), 1e-3f);
}

TEST_F(CameraRigTest, AtTimeScaleZeroTheBlendStandsStill) {
    Virtual("A", {0, 0, 0});
    Frames(1);
    auto* b = Virtual("B", {10, 0, 0}, 20);
    Frames(6);
    float x = camera->position().x;
    Time::SetTimeScale(0.f);
    Frames(30);
    EXPECT_EQ(camera->position().x, x);
    EXPECT_TRUE(brain->isBlending());
    Time::SetTimeScale(1.f);
    Seconds(1);
    EXPECT_EQ(camera->position(), b->transform()->position());
}

}  // namespace

TEST_F(CameraRigTest, GroupTargetAndAimOffsetMoveWhereTheCameraStandsAndLooks) {
    Transform* target = Make("Target")->transform();
    Transform* other = Make("Other")->transform();
    other->SetPosition({4, 8, 0});
    auto* v = Virtual("Framing", {0, 0, 0});
    v->follow = target;
    v->lookAt = target;
    v->followOffset = {0, 0, -10};
    v->group = other;
    struct Case {
        float weight;
        Vector3 aimOffset, position, aim;
    } cases[] = {
        {0.f, {0, 0, 0}, {0, 0, -10}, {0, 0, 0}},   // no weight: the group target is ignored
        {0.5f, {0, 0, 0}, {2, 4, -10}, {2, 4, 0}},  // half way to it
        {1.f, {0, 0, 0}, {4, 8, -10}, {4, 8, 0}},   // all the way
        {0.f, {0, 2, 0}, {0, 0, -10}, {0, 2, 0}},   // the offset moves the aim, not the camera
        {0.5f, {0, 2, 0}, {2, 4, -10}, {2, 5, 0}},  // aim offset, then half way
    };
    for (const Case& c : cases) {
        v->groupWeight = c.weight;
        v->lookAtOffset = c.aimOffset;
        Frames(1);
        EXPECT_TRUE(Approximately(camera->position(), c.position, 1e-4f)) << "weight " << c.weight;
        EXPECT_TRUE(Approximately(camera->forward(), Normalized(c.aim - c.position), 1e-4f)) << "weight " << c.weight;
    }
}

TEST_F(CameraRigTest, VerticalDampingHoldsTheHeightBackAloneAndAtAnyFrameRate) {
    // The same second of following ends at the same place at 20, 60 and 120 frames a second.
    std::vector<Vector3> ends;
    brain->blendStyle = CameraBlendStyle::Cut;
    for (float dt : {1.f / 20.f, 1.f / 60.f, 1.f / 120.f}) {
        Transform* target = Make("Target")->transform();
        auto* v = Virtual("Follow", {0, 0, 0});
        v->follow = target;
        v->followOffset = {0, 0, -5};
        v->damping = 0.2f;
        v->verticalDamping = 2.f;
        Frames(1);
        target->SetPosition({6, 6, 6});
        const int frames = int(std::lround(1.f / dt));
        for (int i = 0; i < frames; ++i) rt().Step(dt);
        const Vector3 p = camera->position();
        EXPECT_NEAR(p.x, 6.f, 0.01f);  // 99 % of the gap closes in 0.2 s
        EXPECT_NEAR(p.z, 1.f, 0.01f);
        EXPECT_NEAR(p.y, 6.f * (1.f - 0.1f), 0.01f);  // in 1 s of 2 s: 90 % of the gap
        ends.push_back(p);
        v->gameObject()->SetActive(false);
        Frames(1);
    }
    for (const Vector3& e : ends) EXPECT_TRUE(Approximately(e, ends.front(), 1e-3f));
}
