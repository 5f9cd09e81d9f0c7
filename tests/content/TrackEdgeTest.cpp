// The side limit of the shipped configuration against the track as built: a head at the limit
// is still over the deck, whatever skin it wears.
#include <algorithm>
#include "content/LevelContent.hpp"
#include "content/SkinContent.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/flow/ConfigRecords.hpp"
#include "game/flow/LevelManager.hpp"
#include "support/EngineFixture.hpp"

using namespace Engine;
using namespace Wyrmpath;

namespace {
class TrackEdgeTest : public WyrmTest::EngineFixture {};

// How far right of x = 0 the object's meshes reach.
float RightEdge(GameObject& go) {
    float right = -1e9f;
    for (MeshRenderer* r : go.GetComponentsInChildren<MeshRenderer>()) right = std::max(right, r->worldBounds().max().x);
    return right;
}
}  // namespace

TEST_F(TrackEdgeTest, AHeadAtTheSideLimitStaysOverTheDeck) {
    const GameConfigs cfg = LoadGameConfigs(std::string(WYRM_SOURCE_DIR "/assets"));
    Content::RegisterLevelContent(rt());
    Content::RegisterSkinContent(rt());
    for (const char* piece : {"Ground_Start", "Ground_Straight_10", "Ground_Straight_50"}) {
        GameObject* ground = Instantiate(Resources::LoadTemplate(std::string(LevelManager::kGroundPath) + piece));
        Transform* deck = ground->transform()->Find("Deck");
        ASSERT_NE(deck, nullptr) << piece;
        const float deckRight = RightEdge(*deck->gameObject());
        for (const SkinCfg& skin : cfg.skins->SkinCfgs) {
            GameObject* head = Instantiate(Resources::LoadTemplate(skin.HeadPfb));
            ASSERT_NE(head, nullptr) << skin.HeadPfb;
            // The centre never reaches the limit; just short of it is as far as it goes.
            head->transform()->SetPosition({cfg.playerCtrl->MoveXLimit, 0, 0});
            EXPECT_LE(RightEdge(*head), deckRight) << piece << ", skin " << skin.ID;
            DestroyImmediate(head);
        }
    }
}
