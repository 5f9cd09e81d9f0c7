/*
 * Checks the camera's mapping between world and screen, the choice of the main camera, and the
 * pixel size it works with. Expected pixels come from the 540 by 960 null renderer that the
 * fixture adds before a camera is made. Screen y grows upwards, and a screen point's z is its
 * distance in front of the camera.
 */
#include <gtest/gtest.h>
#include "engine/render/Render.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;

namespace {

class CameraTest : public WyrmTest::EngineFixture {
protected:
    CameraTest() { rt().AddSystem(RenderSystem::CreateNull(540, 960)); }
    Camera* MakeCamera(Vector3 pos, Vector3 euler, const char* tag = nullptr) {
        auto* go = Make("Cam");
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        if (tag) go->SetTag(tag);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, PointAheadIsScreenCentreAtItsDistanceAndRightIsRight) {
    // The camera looks along +z from z = -10, so a point at z = 0 is 10 units ahead and lands at
    // 540 / 2, 960 / 2.
    auto* cam = MakeCamera({0, 1, -10}, {0, 0, 0});
    Vector3 centre = cam->WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(centre.x, 270.f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.f, 1e-4f);
    Vector3 right = cam->WorldToScreenPoint({1, 1, 0});
    Vector3 above = cam->WorldToScreenPoint({0, 2, 0});
    EXPECT_GT(right.x, centre.x);
    EXPECT_GT(above.y, centre.y);
    // A point at the top edge of a 60 degree view.
    Vector3 top = cam->WorldToScreenPoint({0, 1 + 10 * std::tan(30.f * Mathf::Deg2Rad), 0});
    // At distance 10 half the view height is 10 * tan(30°), about 5.77, so this offset reaches the
    // full 960.
    EXPECT_NEAR(top.y, 960.f, 0.05f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 1, -20}).z, 0.f);  // behind
}

TEST_F(CameraTest, ScreenPointRoundTripsThroughTheWorld) {
    struct Case {
        Vector3 pos, euler;
        float fov;
        Vector4 rect;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 60.f, {0, 0, 1, 1}},
        {{3, 8, -12}, {35, 10, 0}, 50.f, {0, 0, 1, 1}},
        {{-2, 1, 4}, {-10, 200, 15}, 90.f, {0, 0, 1, 1}},
        {{0, 5, 0}, {20, 0, 0}, 40.f, {0.5f, 0.25f, 0.5f, 0.5f}},
    };
    const Vector3 points[] = {{0, 0, 5}, {1.5f, -2, 9}, {-4, 3, 20}};
    // The last case draws to part of the screen: x from 270 to 540 and y from 240 to 720. The
    // round trip must honour that offset and size too.
    for (const auto& c : cases) {
        auto* cam = MakeCamera(c.pos, c.euler);
        cam->fieldOfView = c.fov;
        cam->rect = c.rect;
        for (Vector3 local : points) {
            Vector3 world = cam->transform()->TransformPoint(local);  // in front of the camera
            Vector3 s = cam->WorldToScreenPoint(world);
            // The point was built in camera space, so its local z is the expected depth.
            EXPECT_NEAR(s.z, local.z, 1e-3f);
            EXPECT_TRUE(Approximately(cam->ScreenToWorldPoint(s), world, 1e-3f));
            Ray ray = cam->ScreenPointToRay({s.x, s.y});
            Vector3 toPoint = world - ray.origin;
            // A zero cross product shows the ray is parallel to the point's direction, but also
            // holds for the opposite one; the dot product rules that out.
            EXPECT_NEAR(glm::length(glm::cross(ray.direction, Normalized(toPoint))), 0.f, 1e-4f);
            EXPECT_GT(glm::dot(ray.direction, toPoint), 0.f);
        }
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, MainIsTheEnabledTaggedCameraElseTheFirst) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = MakeCamera({}, {});
    auto* tagged = MakeCamera({}, {}, "MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    // The tagged camera loses its place while disabled, and an inactive object's camera does not
    // stand in for it, so main() then returns null.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    tagged->SetEnabled(true);
    EXPECT_EQ(Camera::main(), tagged);
}

TEST_F(CameraTest, TargetTextureSetsThePixelSize) {
    auto* cam = MakeCamera({}, {});
    EXPECT_EQ(cam->pixelWidth(), 540);
    EXPECT_EQ(cam->pixelHeight(), 960);
    cam->targetTexture = std::make_shared<Texture>(256, 128);
    EXPECT_EQ(cam->pixelWidth(), 256);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
    // A point straight ahead falls at half the texture's width, 256 / 2, not half the screen's.
    EXPECT_NEAR(cam->WorldToScreenPoint(cam->transform()->TransformPoint({0, 0, 3})).x, 128.f, 1e-3f);
}

}  // namespace
