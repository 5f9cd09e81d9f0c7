#include "engine/camera/CameraRig.hpp"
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
