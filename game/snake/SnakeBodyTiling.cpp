#include "game/snake/SnakeBodyTiling.hpp"
#include <algorithm>
#include <vector>
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/spline/SourceMesh.hpp"
#include "game/snake/SnakeBody.hpp"

namespace Wyrmpath {
using namespace Engine;

namespace {
// The children still there for good: one destroyed earlier in the frame stays in the tree until
// the frame ends, and must not be refreshed or destroyed again.
std::vector<GameObject*> StayingChildren(const GameObject& parent) {
    std::vector<GameObject*> out;
    out.reserve(parent.children().size());
    for (auto& c : parent.children())
        if (!c->destroying()) out.push_back(c.get());
    return out;
}

GameObject* FindChild(const GameObject& parent, const std::string& name) {
    Transform* t = parent.transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

// A new source makes the bender rebuild its topology: growing a long body by one piece must not
// do that for every piece.
void SnakeBodyTiling::SetSourceIfChanged(MeshBender& bender, const std::shared_ptr<Engine::Mesh>& mesh,
                                         SourceMesh& shared) const {
    auto same = [&](const SourceMesh& s) {
        return s.mesh() == mesh && s.translation() == translation && s.rotation() == rotation && s.scale() == scale;
    };
    if (same(bender.source())) return;
    if (!same(shared)) shared = SourceMesh(mesh, translation, rotation, scale);
    bender.SetSource(shared);
}

void SnakeBodyTiling::OnEnable() {
    GameObject* container = FindChild(*gameObject(), kContainerName);
    if (!container) container = GameObject::Create(kContainerName, transform());
    generated = container;
    for (GameObject* c : StayingChildren(*container)) Destroy(c);

    spline = GetComponentInParent<Engine::Spline>();
    Unsubscribe();
    if (Engine::Spline* s = spline.get())
        subscription_ = s->NodeListChanged.Add([this](const NodeListChangedArgs&) { toUpdate = true; });
    toUpdate = true;
}

// The spline may outlive this component; its event must not call into a dead one.
void SnakeBodyTiling::OnDisable() { Unsubscribe(); }

void SnakeBodyTiling::Unsubscribe() { subscription_.Reset(); }

void SnakeBodyTiling::Update() {
    // The game always runs in play mode: there is no editor preview to rebuild for.
    if (!UpdateInPlayMode || !toUpdate) return;
    toUpdate = false;
    CreateMeshes();
}

void SnakeBodyTiling::CreateMeshes() {
    GameObject* container = generated.get();
    if (!container) return;
    std::vector<GameObject*> used;
    Engine::Spline* s = spline.get();
    if (s && CurveSpace) {
        const auto& curves = s->curves();
        used.reserve(curves.size());
        for (size_t i = 0; i < curves.size(); ++i) {
            const int index = static_cast<int>(i);
            GameObject* piece = FindOrCreate(PieceName(index));
            SetPieceInterval(piece, index);
            auto* collider = piece->GetComponent<MeshCollider>();
            collider->SetEnabled(GenerateCollider);
            collider->SetIsTrigger(index == 0);
            piece->GetComponent<SnakeBody>()->Id = index;
            used.push_back(piece);
        }
    } else if (s) {
        GameObject* piece = FindOrCreate(PieceName(1));
        SetPieceInterval(piece, -1);
        piece->GetComponent<MeshCollider>()->SetEnabled(GenerateCollider);
        used.push_back(piece);
    }
    for (GameObject* c : StayingChildren(*container))
        if (std::find(used.begin(), used.end(), c) == used.end()) Destroy(c);
}

GameObject* SnakeBodyTiling::FindOrCreate(const std::string& name) {
    GameObject* container = generated.get();
    GameObject* piece = FindChild(*container, name);
    if (!piece) {
        piece = GameObject::Create(name, container->transform());
        piece->AddComponent<MeshFilter>();
        piece->AddComponent<MeshRenderer>();
        // The visible body is bent where it is drawn (on the GPU); its vertices only when read.
        auto* bender = piece->AddComponent<MeshBender>();
        bender->SetSamplesPerCurve(SamplesPerCurve);
        // Drawn along its curve itself: nothing is sampled for it, and all pieces are one draw.
        bender->SetExactCurve(true);
        bender->SetDeferVertices(true);
        piece->AddComponent<MeshCollider>();
        piece->AddComponent<SnakeBody>();
        piece->AddComponent<Rigidbody>();
        // Objects have no static flag here: nothing in the engine batches static geometry.
    }
    piece->SetLayer(gameObject()->layer());
    piece->GetComponent<MeshRenderer>()->SetMaterial(Material);
    auto* collider = piece->GetComponent<MeshCollider>();
    collider->SetMaterial(physicMaterial);

    auto* bender = piece->GetComponent<MeshBender>();
    SetSourceIfChanged(*bender, Mesh, bodySource_);
    if (bender->mode() != mode) bender->SetMode(mode);

    GameObject* hull = FindChild(*piece, kHullName);
    if (HullMesh) {
        if (!hull) hull = GameObject::Create(kHullName, piece->transform());
        hull->SetLayer(piece->layer());
        auto* hullBender = hull->GetComponent<MeshBender>();
        if (!hullBender) {
            hullBender = hull->AddComponent<MeshBender>();
            hullBender->SetSamplesPerCurve(HullSamplesPerCurve);
        }
        SetSourceIfChanged(*hullBender, HullMesh, hullSource_);
        if (hullBender->mode() != mode) hullBender->SetMode(mode);
        if (collider->sharedMesh() != hullBender->result()) collider->SetSharedMesh(hullBender->result());
    } else {
        if (hull) Destroy(hull);
        if (collider->sharedMesh()) collider->SetSharedMesh(nullptr);
    }

    auto* body = piece->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetIsKinematic(true);
    return piece;
}

void SnakeBodyTiling::SetPieceInterval(GameObject* piece, int index) {
    auto bind = [index](MeshBender* b, Engine::Spline* along) {
        if (!b || !along) return;
        if (index < 0)
            b->SetInterval(along, 0.f, 0.f);
        else if (static_cast<size_t>(index) < along->curves().size())
            b->SetInterval(along->curves()[static_cast<size_t>(index)]);
    };
    Engine::Spline* drawn = DrawSpline ? DrawSpline.get() : spline.get();
    bind(piece->GetComponent<MeshBender>(), drawn);
    if (GameObject* hull = FindChild(*piece, kHullName)) bind(hull->GetComponent<MeshBender>(), spline.get());
}

void SnakeBodyTiling::ChangeSkin(std::shared_ptr<Engine::Mesh> mesh, std::shared_ptr<Engine::Material> material) {
    Mesh = std::move(mesh);
    Material = std::move(material);
    if (GameObject* container = generated.get())
        for (GameObject* c : StayingChildren(*container)) DestroyImmediate(c);
    CreateMeshes();
}

}  // namespace Wyrmpath
