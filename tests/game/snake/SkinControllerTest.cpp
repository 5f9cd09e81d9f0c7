#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include "content/SkinContent.hpp"
#include "content/SnakeContent.hpp"
#include "engine/mesh/Mesh.hpp"
#include "engine/spline/Spline.hpp"
#include "game/snake/SkinController.hpp"
#include "game/ui/UIShowController.hpp"
#include "support/GameFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {
class SkinControllerTest : public WyrmTest::GameFixture {
protected:
    SkinControllerTest() {
        Content::RegisterContent(rt());
        MakeDataManager(WyrmTest::ContentSkins());
        DataManager::InitPlayerData();
    }
    SkinController* Spawn(const char* path) {
        return Instantiate(Resources::LoadTemplate(path))->GetComponentInChildren<SkinController>();
    }
    // The model put on last (a replaced one stays until the end of the frame).
    static GameObject* Worn(Transform* holder) {
        return holder->childCount() > 0 ? holder->GetChild(holder->childCount() - 1)->gameObject() : nullptr;
    }
    static std::shared_ptr<Mesh> BodyMeshOf(int32_t skinId) {
        return Resources::Load<Mesh>(Content::SkinBodyMeshPath(skinId));
    }
};
}  // namespace

TEST_F(SkinControllerTest, ASkinIdWithoutARecordLeavesTheSnakeAsItWas) {
    for (const char* path : {Content::kSnakePath, Content::kShowSnakePath}) {
        SkinController* skin = Spawn(path);
        Frames(1);
        ASSERT_EQ(skin->skinId(), 2) << path;
        GameObject* head = Worn(skin->HeadModelTrans.get());
        GameObject* tail = Worn(skin->TarilModelTrans.get());
        ASSERT_TRUE(head && tail) << path;

        skin->UpdateSkin(999);
        Frames(1);
        EXPECT_EQ(skin->skinId(), 2) << path;
        EXPECT_EQ(skin->HeadModelTrans->childCount(), 1) << path;
        EXPECT_EQ(Worn(skin->HeadModelTrans.get()), head) << path;
        EXPECT_EQ(Worn(skin->TarilModelTrans.get()), tail) << path;
        EXPECT_EQ(skin->BodyMeshTiling->Mesh, BodyMeshOf(2)) << path;
    }
}

TEST_F(SkinControllerTest, SelectingASkinRedressesEveryListeningSnakeInTheSameFrame) {
    SkinController* player = Spawn(Content::kSnakePath);
    auto* stage = Content::BuildSkinStage()->GetComponent<UIShowController>();
    SkinController* shop = stage->SkinShopShow.get();
    SkinController* ads = stage->AdsShow.get();
    // The icon shots dress themselves once and switch off.
    Frames(6);
    GameObject* oldHead = Worn(player->HeadModelTrans.get());

    DataManager::Instance()->UnLockBodySkin(4);
    EXPECT_EQ(player->skinId(), 4);
    EXPECT_EQ(shop->skinId(), 4);
    EXPECT_EQ(player->BodyMeshTiling->Mesh, BodyMeshOf(4));
    EXPECT_EQ(shop->BodyMeshTiling->Mesh, BodyMeshOf(4));
    EXPECT_NE(Worn(player->HeadModelTrans.get()), oldHead);
    // Snakes that do not follow the selection keep their own skin.
    EXPECT_EQ(ads->skinId(), 2);
    for (const char* shot : {"IconShot_1", "IconShot_3"}) {
        auto* icon = stage->transform()->Find(shot)->GetComponent<SkinController>();
        EXPECT_NE(icon->skinId(), 4) << shot;
    }
    Frames(1);
    EXPECT_EQ(player->HeadModelTrans->childCount(), 1);
}

TEST_F(SkinControllerTest, ADisplaySnakeLaysItsSplineOnTheBodyNodes) {
    SkinController* show = Spawn(Content::kShowSnakePath);
    Frames(2);
    Transform* points = show->BodyNodesTrans.get();
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->childCount(), 8);
    Spline* spline = show->Spline.get();
    ASSERT_EQ(spline->nodeCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_LT(glm::distance(spline->nodes()[size_t(i)]->position(), points->GetChild(i)->localPosition()), 1e-3f) << i;
    // The body is drawn along them.
    EXPECT_GT(show->BodyMeshTiling->generated->children().size(), 0u);
}
