#include <cmath>
#include "engine/render/Camera.hpp"
#include "engine/ui/Ui.hpp"
#include "game/flow/CameraManager.hpp"
#include "support/EngineFixture.hpp"

using namespace Wyrmpath;
using namespace Engine;

namespace {
struct ModeView {
    EnumCameraMode mode;
    Vector3 offset;
};
// Each camera looks from its own side, so a wrong camera shows as a wrong place.
const ModeView kViews[] = {
    {EnumCameraMode::Main, {0.f, 8.f, -9.f}},
    {EnumCameraMode::EndShow, {5.f, 4.f, -3.f}},
    {EnumCameraMode::Finish, {0.f, 3.f, -8.f}},
    {EnumCameraMode::EndShowTower, {-6.f, 7.f, -10.f}},
};

class CameraManagerTest : public WyrmTest::EngineFixture {
protected:
    CameraManager* cm = nullptr;
    CameraBrain* brain = nullptr;
    Transform* view = nullptr;  // the real camera
    GameObject *a = nullptr, *b = nullptr;
    CameraManagerTest() {
        GameObject* rig = Make("CameraManager");
        rig->SetActive(false);
        cm = rig->AddComponent<CameraManager>();
        rig->AddComponent<ImpulseSource>();
        auto cam = [&](const char* name, const Vector3& offset) {
            GameObject* g = Make(name, rig->transform());
            // The virtual camera may sit below the camera object.
            Make("Rig", g->transform())->AddComponent<VirtualCamera>()->followOffset = offset;
            return g;
        };
        cm->MainCineCamera = cam("MainCineCamera", kViews[0].offset);
        cm->EndShowCamera = cam("EndShowCamera", kViews[1].offset);
        cm->FinishCamera = cam("FinishCamera", kViews[2].offset);
        cm->EndShowTowerCamera = cam("EndShowTowerCamera", kViews[3].offset);
        cm->WinColored = Make("WinColored", rig->transform());
        GameObject* real = Make("Main Camera", rig->transform());
        real->SetTag("MainCamera");
        real->AddComponent<Camera>()->fieldOfView = 60.f;
        brain = real->AddComponent<CameraBrain>();
        brain->defaultBlend = 0.5f;
        view = real->transform();
        rig->SetActive(true);
        a = Make("A");
        a->transform()->SetPosition({1.f, 0.f, 20.f});
        b = Make("B");
        b->transform()->SetPosition({-2.f, 0.5f, 40.f});
    }
    VirtualCamera* Vc(const Ref<GameObject>& cam) { return cam->GetComponentInChildren<VirtualCamera>(true); }
    // Past any blend.
    void Settle() { Seconds(1.0); }
};

bool Near(const Vector3& x, const Vector3& y, float eps = 1e-3f) { return glm::length(x - y) < eps; }
}  // namespace

TEST_F(CameraManagerTest, StartsOnTheMainCameraWithTheOthersHidden) {
    EXPECT_EQ(CameraManager::Instance(), cm);
    EXPECT_EQ(cm->curMode(), EnumCameraMode::None);
    EXPECT_EQ(cm->CurCamera(), cm->MainCineCamera.get());
    EXPECT_TRUE(cm->MainCineCamera->activeSelf());
    EXPECT_FALSE(cm->EndShowCamera->activeSelf());
    EXPECT_FALSE(cm->FinishCamera->activeSelf());
    EXPECT_FALSE(cm->EndShowTowerCamera->activeSelf());
    Frames(1);
    EXPECT_EQ(brain->activeCamera(), Vc(cm->MainCineCamera));
}

TEST_F(CameraManagerTest, RepeatedModeKeepsTheFirstTarget) {
    cm->LookAt(EnumCameraMode::Main, {a->transform()});
    cm->LookAt(EnumCameraMode::Main, {b->transform()});
    EXPECT_EQ(Vc(cm->MainCineCamera)->follow.get(), a->transform());
    EXPECT_EQ(Vc(cm->MainCineCamera)->lookAt.get(), a->transform());
    Settle();
    EXPECT_TRUE(Near(view->position(), a->transform()->position() + kViews[0].offset));
}

TEST_F(CameraManagerTest, ModeSwitchesShowOneCameraAtATime) {
    struct Case {
        EnumCameraMode mode;
        Ref<GameObject> cam;
    } cases[] = {
        {EnumCameraMode::Main, cm->MainCineCamera}, {EnumCameraMode::EndShow, cm->EndShowCamera},
        {EnumCameraMode::Finish, cm->FinishCamera}, {EnumCameraMode::EndShowTower, cm->EndShowTowerCamera},
        {EnumCameraMode::Main, cm->MainCineCamera},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(ToString(c.mode));
        cm->LookAt(c.mode, {b->transform()});
        EXPECT_EQ(cm->CurCamera(), c.cam.get());
        for (auto* cam : {&cm->MainCineCamera, &cm->EndShowCamera, &cm->FinishCamera, &cm->EndShowTowerCamera})
            EXPECT_EQ((*cam)->activeSelf(), cam->get() == c.cam.get());
        EXPECT_EQ(Vc(c.cam)->follow.get(), b->transform());
    }
}

TEST_F(CameraManagerTest, EachModeDrivesTheRealCameraToItsViewOfTheTarget) {
    for (const ModeView& v : kViews) {
        SCOPED_TRACE(ToString(v.mode));
        cm->LookAt(v.mode, {b->transform()});
        Settle();
        const Vector3 target = b->transform()->position();
        EXPECT_EQ(brain->activeCamera(), Vc(cm->CurCamera()));
        EXPECT_TRUE(Near(view->position(), target + v.offset));
        EXPECT_TRUE(Near(view->forward(), glm::normalize(-v.offset)));
    }
}

TEST_F(CameraManagerTest, ASwitchBlendsThroughTheMiddleOfTheTwoViews) {
    cm->LookAt(EnumCameraMode::Main, {a->transform()});
    Settle();
    const Vector3 from = view->position();
    cm->LookAt(EnumCameraMode::EndShow, {a->transform()});
    const Vector3 to = a->transform()->position() + kViews[1].offset;
    Frames(15);  // half of the 0.5 s blend; the ease is symmetric about its middle
    EXPECT_TRUE(brain->isBlending());
    EXPECT_TRUE(Near(view->position(), (from + to) * 0.5f, 1e-2f));
    Frames(20);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_TRUE(Near(view->position(), to));
}

TEST_F(CameraManagerTest, FinishCarriesTheHiddenConfettiToItsCamera) {
    for (EnumCameraMode mode : {EnumCameraMode::Finish, EnumCameraMode::EndShowTower}) {
        SCOPED_TRACE(ToString(mode));
        cm->WinColored->SetActive(true);
        cm->LookAt(mode, {a->transform()});
        EXPECT_EQ(cm->WinColored->transform()->parent(), cm->CurCamera()->transform());
        EXPECT_EQ(cm->WinColored->transform()->localPosition(), Vector3(0, 4.45f, 6.13f));
        EXPECT_FALSE(cm->WinColored->activeSelf());
    }
}

TEST_F(CameraManagerTest, NoneKeepsTheActiveCameraAndTheNextMainReAims) {
    cm->LookAt(EnumCameraMode::Main, {a->transform()});
    cm->LookAt(EnumCameraMode::None, {b->transform()});
    EXPECT_EQ(cm->CurCamera(), cm->MainCineCamera.get());
    EXPECT_TRUE(cm->MainCineCamera->activeSelf());
    EXPECT_EQ(Vc(cm->MainCineCamera)->follow.get(), a->transform());
    cm->LookAt(EnumCameraMode::Main, {b->transform()});
    EXPECT_TRUE(cm->MainCineCamera->activeSelf());
    EXPECT_EQ(Vc(cm->MainCineCamera)->follow.get(), b->transform());
    // An empty target list switches without re-aiming.
    cm->LookAt(EnumCameraMode::EndShow, {});
    EXPECT_EQ(Vc(cm->EndShowCamera)->follow.get(), nullptr);
}

TEST_F(CameraManagerTest, ReFollowLeavesTheCameraWhereItIsStillLookingAtTheTarget) {
    cm->LookAt(EnumCameraMode::Main, {a->transform()});
    Settle();
    cm->ReFollow();
    EXPECT_EQ(Vc(cm->MainCineCamera)->follow.get(), nullptr);
    EXPECT_EQ(Vc(cm->MainCineCamera)->lookAt.get(), a->transform());
    const Vector3 kept = view->position();
    a->transform()->SetPosition({3.f, 0.f, 30.f});
    Frames(2);
    EXPECT_TRUE(Near(view->position(), kept));
    EXPECT_TRUE(Near(view->forward(), glm::normalize(a->transform()->position() - kept)));
    cm->ReLookAt();
    EXPECT_EQ(Vc(cm->MainCineCamera)->lookAt.get(), nullptr);
    const Quaternion turned = view->rotation();
    a->transform()->SetPosition({-3.f, 0.f, 25.f});
    Frames(2);
    EXPECT_TRUE(Approximately(view->rotation(), turned, 1e-5f));
}

TEST_F(CameraManagerTest, ShakeMovesTheViewAlongItsDirectionAndDiesAway) {
    cm->LookAt(EnumCameraMode::Main, {a->transform()});
    Settle();
    const Vector3 rest = view->position();
    cm->ShakeScreen({0.5f, -1.f}, 2.f);
    auto& rig = CameraSystem::Get(rt());
    EXPECT_TRUE(Near(rig.ImpulseAt(rt().time().time), {1.f, -2.f, 0.f}, 1e-5f));
    float widest = 0.f;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        const Vector3 d = view->position() - rest;
        // Along (1, -2, 0) only, never beyond it.
        EXPECT_NEAR(d.y, -2.f * d.x, 1e-4f);
        EXPECT_NEAR(d.z, 0.f, 1e-4f);
        EXPECT_LE(glm::length(d), std::sqrt(5.f) + 1e-4f);
        widest = std::max(widest, glm::length(d));
    }
    EXPECT_GT(widest, 0.1f);
    Seconds(1.0);
    EXPECT_EQ(rig.impulseCount(), 0u);
    EXPECT_TRUE(Near(view->position(), rest, 1e-5f));
}

TEST_F(CameraManagerTest, UiFollowsAWorldPointIntoTheWindow) {
    // The UI's window is larger than the camera's default target: the placement is in the UI's
    // window pixels.
    UiSystem::Get(rt()).SetScreenSize(1080, 1920);
    Canvas* canvas = UiBuilder::CreateCanvas("Canvas");
    RectTransform* tag = UiBuilder::CreateRect("Tag", canvas->transform());
    cm->LookAt(EnumCameraMode::Main, {a->transform()});
    Settle();
    const float dist = glm::length(kViews[0].offset);
    const float pxPerUnit = 960.f / (dist * std::tan(30.f * Mathf::Deg2Rad));  // half height over half view
    GameObject* p = Make("P");
    struct Case {
        Vector3 fromTarget;
        Vector2 offset;
        Vector2 at;
    } cases[] = {
        {{0.f, 0.f, 0.f}, {0.f, 0.f}, {540.f, 960.f}},  // the aimed point is the centre
        {{0.f, 0.f, 0.f}, {30.f, -50.f}, {570.f, 910.f}},
        {{1.f, 0.f, 0.f}, {0.f, 0.f}, {540.f + pxPerUnit, 960.f}},  // sideways, at the same depth
        {{-2.f, 0.f, 0.f}, {0.f, 100.f}, {540.f - 2.f * pxPerUnit, 1060.f}},
    };
    for (const Case& c : cases) {
        p->transform()->SetPosition(a->transform()->position() + c.fromTarget);
        CameraManager::UIFollowTransform(p->transform(), tag, c.offset);
        const Vector3 got = tag->position();
        EXPECT_NEAR(got.x, c.at.x, 0.05f) << c.fromTarget.x;
        EXPECT_NEAR(got.y, c.at.y, 0.05f) << c.fromTarget.x;
        EXPECT_EQ(got.z, 0.f);
    }
    // A point higher in the world shows higher on screen.
    p->transform()->SetPosition(a->transform()->position() + Vector3(0.f, 1.f, 0.f));
    CameraManager::UIFollowTransform(p->transform(), tag, {0.f, 0.f});
    EXPECT_GT(tag->position().y, 960.f);
}
