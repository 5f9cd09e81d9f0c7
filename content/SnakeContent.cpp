#include "content/SnakeContent.hpp"
#include "content/ImpactContent.hpp"
#include "content/Palette.hpp"
#include "content/SnakeBodyContent.hpp"
#include "content/Shapes.hpp"
#include "game/flow/LevelEnums.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SkinController.hpp"
#include "game/snake/SnakeBodyTiling.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
struct SnakeLooks {
    std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 20, 14);
    std::shared_ptr<Mesh> bead = Mesh::Sphere(0.38f, 16, 10);
    std::shared_ptr<Material> head = PaletteMaterial("SnakeHead", Palette::kSnakeHead);
    std::shared_ptr<Material> tail = PaletteMaterial("SnakeTail", Palette::kSnakeTail);
    std::shared_ptr<Material> eye = PaletteMaterial("Eye", Palette::kEye);
    std::shared_ptr<Mesh> bodyMesh, bodyHull;
    std::shared_ptr<Material> bodyMaterial;
    std::shared_ptr<PhysicMaterial> bodyPhysics = std::make_shared<PhysicMaterial>();
};

void BuildSnake(GameObject& root, const SnakeLooks& l) {
    Transform* rt = root.transform();

    GameObject* head = GameObject::Create("Head", rt);
    head->SetTag("Player");
    head->SetLayer(static_cast<int>(EnumGameLayer::Player));
    Transform* ht = head->transform();
    // Moved in fixed steps: drawn between them.
    ht->SetInterpolated(true);
    // The skin puts its head and tail models under these holders.
    GameObject* headModels = GameObject::Create("HeadModelTrans", ht);
    GameObject* follow = GameObject::Create("FollowPoint", ht);
    follow->transform()->SetLocalPosition({0, 0, -0.35f});
    GameObject* anchor = GameObject::Create("CameraAnchor", ht);
    anchor->AddComponent<UprightAnchor>();
    GameObject* camTarget = GameObject::Create("CameraTarget", anchor->transform());
    GameObject* trail = GameObject::Create("TrailTrans", ht);
    trail->transform()->SetInterpolated(true);
    GameObject* tailModels = GameObject::Create("TarilModelTrans", trail->transform());
    // Driven by move-to every step: no gravity, no tumbling.
    auto* rb = head->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(kFreezeRotation);
    auto* col = head->AddComponent<SphereCollider>();
    col->SetCenter({0, 0.5f, 0});
    col->SetRadius(0.45f);

    GameObject* body = GameObject::Create("SnakeBody", rt);
    // The body pieces take this layer; the head runs inside the first pieces, so the snake's own
    // parts must not meet, while hazards still hit every piece.
    const int bodyLayer = static_cast<int>(EnumGameLayer::SnakeBody);
    body->SetLayer(bodyLayer);
    Physics::IgnoreLayerCollision(bodyLayer, bodyLayer);
    Physics::IgnoreLayerCollision(bodyLayer, static_cast<int>(EnumGameLayer::Player));
    Physics::IgnoreLayerCollision(bodyLayer, static_cast<int>(EnumGameLayer::HeadTriggers));
    auto* spline = body->AddComponent<Spline>();
    auto* smoother = body->AddComponent<SplineSmoother>();
    GameObject* nodes = GameObject::Create("Nodes", body->transform());
    // The body as drawn: the segments between their fixed steps. Same space as the spline.
    GameObject* drawnBody = GameObject::Create("DrawnBody", body->transform());
    auto* drawnSpline = drawnBody->AddComponent<Spline>();
    auto* drawnSmoother = drawnBody->AddComponent<SplineSmoother>();
    auto* tiling = body->AddComponent<SnakeBodyTiling>();
    tiling->DrawSpline = drawnSpline;
    tiling->Mesh = l.bodyMesh;
    tiling->HullMesh = l.bodyHull;
    tiling->Material = l.bodyMaterial;
    tiling->physicMaterial = l.bodyPhysics;
    // Segments run at ground level; the tube sits on it.
    tiling->translation = {0, kBodyRadius, 0};
    tiling->UpdateInPlayMode = true;
    tiling->CurveSpace = true;

    auto* pc = head->AddComponent<PlayerController>();
    pc->TrailTrans = trail->transform();
    pc->CameraTarget = camTarget->transform();
    // A long body pulls the view up and back so its tail stays on screen.
    pc->CameraMaxPos = {0, 2.5f, -4.f};
    pc->Spline = spline;
    pc->smoother = smoother;
    pc->drawSpline = drawnSpline;
    pc->drawSmoother = drawnSmoother;
    pc->GeneratedTrans = nodes->transform();
    pc->FollowPoint = follow->transform();
    pc->SegmentCount = kSegmentCount;
    pc->SegmentSpacing = kSegmentSpacing;

    head->AddComponent<CutShow>()->pieceMesh = l.sphere;

    auto* skin = head->AddComponent<SkinController>();
    skin->Spline = spline;
    skin->HeadModelTrans = headModels->transform();
    skin->TarilModelTrans = tailModels->transform();
    skin->BodyMeshTiling = tiling;
}
}  // namespace

void UprightAnchor::LateUpdate() { transform()->SetRotation(Quat::identity); }

void RegisterSnakeContent(Runtime& rt) {
    auto looks = std::make_shared<SnakeLooks>();
    // Makes the order of registration free: the body content is added here if it is not there yet.
    // The mesh stands for the whole set, since one call registers them together.
    if (!rt.resources().Load<Mesh>(kBodyMeshPath)) RegisterSnakeBodyContent(rt);
    looks->bodyMesh = rt.resources().Load<Mesh>(kBodyMeshPath);
    looks->bodyHull = rt.resources().Load<Mesh>(kBodyHullPath);
    looks->bodyMaterial = rt.resources().Load<Material>(kBodyMaterialPath);
    // The captured pointer keeps the looks alive for as long as the template exists.
    rt.resources().RegisterTemplate(kSnakePath, [looks](GameObject& root) { BuildSnake(root, *looks); });
}

}  // namespace Wyrmpath::Content
