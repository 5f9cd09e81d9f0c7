#include "content/SnakeContent.hpp"
#include "content/Palette.hpp"
#include "content/SnakeBodyContent.hpp"
#include "content/Shapes.hpp"
#include "game/flow/LevelEnums.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SnakeBodyTiling.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
struct SnakeLooks {
    std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 20, 14);
    std::shared_ptr<Material> head = PaletteMaterial("SnakeHead", Palette::SnakeHead);
    std::shared_ptr<Material> tail = PaletteMaterial("SnakeTail", Palette::SnakeTail);
    std::shared_ptr<Material> eye = PaletteMaterial("Eye", Palette::Eye);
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
    AddShape(ht, "HeadModel", l.sphere, l.head, {0, 0.45f, 0}, {0.95f, 0.8f, 1.15f});
    for (float side : {-1.f, 1.f}) AddShape(ht, "Eye", l.sphere, l.eye, {side * 0.28f, 0.7f, 0.35f}, Vector3(0.2f));
    GameObject* follow = GameObject::Create("FollowPoint", ht);
    follow->transform()->SetLocalPosition({0, 0, -0.35f});
    GameObject* camTarget = GameObject::Create("CameraTarget", ht);
    GameObject* trail = GameObject::Create("TrailTrans", ht);
    AddShape(trail->transform(), "TailModel", l.sphere, l.tail, {0, 0.3f, -0.2f}, {0.45f, 0.4f, 0.7f});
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
    body->SetLayer(static_cast<int>(EnumGameLayer::Player));
    Physics::IgnoreLayerCollision(static_cast<int>(EnumGameLayer::Player), static_cast<int>(EnumGameLayer::Player));
    auto* spline = body->AddComponent<Spline>();
    auto* smoother = body->AddComponent<SplineSmoother>();
    GameObject* nodes = GameObject::Create("Nodes", body->transform());
    auto* tiling = body->AddComponent<SnakeBodyTiling>();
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
    pc->Smoother = smoother;
    pc->GeneratedTrans = nodes->transform();
    pc->FollowPoint = follow->transform();
    pc->SegmentCount = kSegmentCount;
    pc->SegmentSpacing = kSegmentSpacing;
}
}  // namespace

void RegisterSnakeContent(Runtime& rt) {
    auto looks = std::make_shared<SnakeLooks>();
    if (!rt.resources().Load<Mesh>(kBodyMeshPath)) RegisterSnakeBodyContent(rt);
    looks->bodyMesh = rt.resources().Load<Mesh>(kBodyMeshPath);
    looks->bodyHull = rt.resources().Load<Mesh>(kBodyHullPath);
    looks->bodyMaterial = rt.resources().Load<Material>(kBodyMaterialPath);
    rt.resources().RegisterTemplate(kSnakePath, [looks](GameObject& root) { BuildSnake(root, *looks); });
}

}  // namespace Wyrmpath::Content
