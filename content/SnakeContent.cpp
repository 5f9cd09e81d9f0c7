#include "content/SnakeContent.hpp"
#include "content/Palette.hpp"
#include "content/SegmentBeads.hpp"
#include "content/Shapes.hpp"
#include "game/flow/LevelEnums.hpp"
#include "game/snake/PlayerController.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
struct SnakeLooks {
    std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 20, 14);
    std::shared_ptr<Material> head = PaletteMaterial("SnakeHead", Palette::SnakeHead);
    std::shared_ptr<Material> body = PaletteMaterial("SnakeBody", Palette::SnakeBody);
    std::shared_ptr<Material> tail = PaletteMaterial("SnakeTail", Palette::SnakeTail);
    std::shared_ptr<Material> eye = PaletteMaterial("Eye", Palette::Eye);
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
    auto* spline = body->AddComponent<Spline>();
    auto* smoother = body->AddComponent<SplineSmoother>();
    GameObject* nodes = GameObject::Create("Nodes", body->transform());
    auto* beads = nodes->AddComponent<SegmentBeads>();
    beads->Bead = Mesh::Sphere(0.38f, 16, 10);
    beads->BeadMaterial = l.body;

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
    rt.resources().RegisterTemplate(kSnakePath, [looks](GameObject& root) { BuildSnake(root, *looks); });
}

}  // namespace Wyrmpath::Content
