#include "game/flow/CameraManager.hpp"
#include "support/EngineFixture.hpp"

using namespace Wyrmpath;
using namespace Engine;

namespace {
class CameraManagerTest : public WyrmTest::EngineFixture {
protected:
    CameraManager* cm = nullptr;
    GameObject *a = nullptr, *b = nullptr;
    CameraManagerTest() {
        GameObject* rig = Make("CameraManager");
        rig->SetActive(false);
        cm = rig->AddComponent<CameraManager>();
        rig->AddComponent<RigImpulseSource>();
        auto cam = [&](const char* name) {
            GameObject* g = Make(name, rig->transform());
            // The virtual camera may sit below the camera object.
            Make("Rig", g->transform())->AddComponent<RigVirtualCamera>();
            return g;
        };
        cm->MainCineCamera = cam("MainCineCamera");
        cm->EndShowCamera = cam("EndShowCamera");
        cm->FinishCamera = cam("FinishCamera");
        cm->EndShowTowerCamera = cam("EndShowTowerCamera");
        cm->WinColored = Make("WinColored", rig->transform());
        rig->SetActive(true);
        a = Make("A");
        b = Make("B");
    }
    RigVirtualCamera* Vc(const Ref<GameObject>& cam) { return cam->GetComponentInChildren<RigVirtualCamera>(true); }
};
}  // namespace

TEST_F(CameraManagerTest, StartsOnTheMainCameraWithTheOthersHidden) {
    EXPECT_EQ(CameraManager::Instance(), cm);
    EXPECT_EQ(cm->curMode(), EnumCameraMode::None);
    EXPECT_EQ(cm->CurCamera(), cm->MainCineCamera.get());
    EXPECT_TRUE(cm->MainCineCamera->activeSelf());
    EXPECT_FALSE(cm->EndShowCamera->activeSelf());
    EXPECT_FALSE(cm->FinishCamera->activeSelf());
    EXPECT_FALSE(cm->EndShowTowerCamera->activeSelf());
}

TEST_F(CameraManagerTest, RepeatedModeKeepsTheFirstTarget) {
    cm->LookAt(EnumCameraMode::Main, {a->transform()});
    cm->LookAt(EnumCameraMode::Main, {b->transform()});
    EXPECT_EQ(Vc(cm->MainCineCamera)->Follow.get(), a->transform());
    EXPECT_EQ(Vc(cm->MainCineCamera)->LookAt.get(), a->transform());
}

TEST_F(CameraManagerTest, ModeSwitchesShowOneCameraAtATime) {
    struct Case { EnumCameraMode mode; Ref<GameObject> cam; } cases[] = {
        {EnumCameraMode::Main, cm->MainCineCamera},
        {EnumCameraMode::EndShow, cm->EndShowCamera},
        {EnumCameraMode::Finish, cm->FinishCamera},
        {EnumCameraMode::EndShowTower, cm->EndShowTowerCamera},
        {EnumCameraMode::Main, cm->MainCineCamera},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(ToString(c.mode));
        cm->LookAt(c.mode, {b->transform()});
        EXPECT_EQ(cm->CurCamera(), c.cam.get());
        for (auto* cam : {&cm->MainCineCamera, &cm->EndShowCamera, &cm->FinishCamera, &cm->EndShowTowerCamera})
            EXPECT_EQ((*cam)->activeSelf(), cam->get() == c.cam.get());
        EXPECT_EQ(Vc(c.cam)->Follow.get(), b->transform());
    }
}

TEST_F(CameraManagerTest, FinishCarriesTheHiddenConfettiToItsCamera) {
    cm->WinColored->SetActive(true);
    cm->LookAt(EnumCameraMode::Finish, {a->transform()});
    EXPECT_EQ(cm->WinColored->transform()->parent(), cm->FinishCamera->transform());
    EXPECT_EQ(cm->WinColored->transform()->localPosition(), Vector3(0, 4.45f, 6.13f));
    EXPECT_FALSE(cm->WinColored->activeSelf());
}

TEST_F(CameraManagerTest, NoneKeepsTheActiveCameraAndTheNextMainReAims) {
    cm->LookAt(EnumCameraMode::Main, {a->transform()});
    cm->LookAt(EnumCameraMode::None, {b->transform()});
    EXPECT_EQ(cm->CurCamera(), cm->MainCineCamera.get());
    EXPECT_TRUE(cm->MainCineCamera->activeSelf());
    EXPECT_EQ(Vc(cm->MainCineCamera)->Follow.get(), a->transform());
    cm->LookAt(EnumCameraMode::Main, {b->transform()});
    EXPECT_TRUE(cm->MainCineCamera->activeSelf());
    EXPECT_EQ(Vc(cm->MainCineCamera)->Follow.get(), b->transform());
    // An empty target list switches without re-aiming.
    cm->LookAt(EnumCameraMode::EndShow, {});
    EXPECT_EQ(Vc(cm->EndShowCamera)->Follow.get(), nullptr);
}

TEST_F(CameraManagerTest, ReFollowReLookAtAndShake) {
    cm->LookAt(EnumCameraMode::Main, {a->transform()});
    cm->ReFollow();
    EXPECT_EQ(Vc(cm->MainCineCamera)->Follow.get(), nullptr);
    EXPECT_EQ(Vc(cm->MainCineCamera)->LookAt.get(), a->transform());
    cm->ReLookAt();
    EXPECT_EQ(Vc(cm->MainCineCamera)->LookAt.get(), nullptr);
    cm->ShakeScreen({0.5f, -1.f}, 2.f);
    auto& impulses = cm->GetComponent<RigImpulseSource>()->impulses;
    ASSERT_EQ(impulses.size(), 1u);
    EXPECT_EQ(impulses[0], Vector3(1.f, -2.f, 0.f));
}
