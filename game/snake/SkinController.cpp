#include "game/snake/SkinController.hpp"
#include <glm/geometric.hpp>
#include "engine/render/MeshRenderer.hpp"
#include "engine/spline/SplineSmoother.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/EnumEvent.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath {
using namespace Engine;
using TarnTools::EventUtil;

void SkinController::Start() { UpdateSkin(DataManager::PlayerData->SkinId); }

void SkinController::OnEnable() {
    if (!IsTriggerEvent || updateSkin_.active()) return;
    updateSkin_ = EventUtil::Subscribe(EnumEvent::UpdateSkin, [this](const std::any& a) { OnUpdateSkin(a); });
}

// Ends what OnEnable began even when IsTriggerEvent was switched off meanwhile.
void SkinController::OnDisable() { updateSkin_.Reset(); }

// Display snakes are often told not to follow the selection after they were enabled.
void SkinController::OnUpdateSkin(const std::any&) {
    if (IsTriggerEvent) UpdateSkin(DataManager::PlayerData->SkinId);
}

void SkinController::UpdateSkin(int32_t skinId) {
    DataManager* dm = DataManager::Instance();
    const SkinCfg* cfg = dm ? dm->GetSkinCfg(skinId) : nullptr;
    if (!cfg) return;
    skinId_ = skinId;

    for (Transform* holder : {HeadModelTrans.get(), TarilModelTrans.get()}) {
        if (!holder) continue;
        for (int i = 0; i < holder->childCount(); ++i) Destroy(holder->GetChild(i)->gameObject());
    }
    GameObject* head = nullptr;
    if (HeadModelTrans) {
        if (Prefab tpl = Resources::LoadTemplate(cfg->HeadPfb)) head = Instantiate(tpl, HeadModelTrans.get(), false);
    }
    if (PlayerController* pc = GetComponent<PlayerController>(); pc && head) {
        if (auto* r = head->GetComponentInChildren<MeshRenderer>(true)) pc->SetSkinLength(r->worldBounds().extents.z);
    }
    if (TarilModelTrans) {
        if (Prefab tpl = Resources::LoadTemplate(cfg->TrailPfb)) Instantiate(tpl, TarilModelTrans.get(), false);
    }

    if (IsShowSkin && BodyMeshTiling && Spline) {
        Transform* nodes = BodyMeshTiling->transform()->Find("BodyNodes");
        BodyNodesTrans = nodes;
        if (nodes) {
            Engine::Spline* spline = Spline.get();
            const int n = nodes->childCount();
            while (spline->nodeCount() < n) spline->AddNode(std::make_shared<SplineNode>(Vec3::zero, Vec3::zero));
            for (int i = 0; i < spline->nodeCount(); ++i) {
                if (i >= n) break;
                Transform* point = nodes->GetChild(i);
                SplineNode& node = *spline->nodes()[size_t(i)];
                if (glm::distance(node.position(), point->localPosition()) > 0.001f) {
                    node.SetPositionQuiet(point->localPosition());
                    node.SetUp(point->up());
                }
            }
            if (auto* smoother = spline->GetComponent<SplineSmoother>()) smoother->SmoothAll();
        }
    }

    if (SnakeBodyTiling* body = BodyMeshTiling.get())
        body->ChangeSkin(Resources::Load<Mesh>(cfg->BodyMesh), Resources::Load<Material>(cfg->BodyMat));
}

}  // namespace Wyrmpath
