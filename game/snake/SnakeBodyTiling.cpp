#include "game/snake/SnakeBodyTiling.hpp"
#include <cmath>
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace Wyrmpath {
using namespace Engine;

void SnakeBodyTiling::Awake() {
    if (!Spline) Spline = GetComponent<Engine::Spline>();
}

void SnakeBodyTiling::ChangeSkin(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    SourceMesh = std::move(mesh);
    SourceMaterial = std::move(material);
    for (auto& p : _pieces) {
        if (GameObject* go = p.get()) {
            go->GetComponent<MeshFilter>()->SetMesh(SourceMesh);
            go->GetComponent<MeshRenderer>()->SetMaterial(SourceMaterial);
        }
    }
    Layout();
}

void SnakeBodyTiling::LateUpdate() { Layout(); }

void SnakeBodyTiling::Layout() {
    std::erase_if(_pieces, [](const Ref<GameObject>& p) { return !p; });
    Engine::Spline* spline = Spline.get();
    int wanted = 0;
    float length = 0.f;
    if (spline && SourceMesh && spline->nodeCount() >= 2) {
        length = spline->Length();
        if (std::isfinite(length) && length > 0.f) wanted = static_cast<int>(length / std::max(Spacing, 0.05f)) + 1;
    }
    while (static_cast<int>(_pieces.size()) < wanted) {
        GameObject* go = GameObject::Create("BodyPiece", transform());
        go->SetLayer(gameObject()->layer());
        go->AddComponent<MeshFilter>()->SetMesh(SourceMesh);
        go->AddComponent<MeshRenderer>()->SetMaterial(SourceMaterial);
        _pieces.emplace_back(go);
    }
    for (int i = 0; i < static_cast<int>(_pieces.size()); ++i) {
        GameObject* go = _pieces[size_t(i)].get();
        const bool used = i < wanted;
        if (go->activeSelf() != used) go->SetActive(used);
        if (!used) continue;
        const float d = wanted > 1 ? length * static_cast<float>(i) / static_cast<float>(wanted - 1) : 0.f;
        const CurveSample s = spline->GetSampleAtDistance(d);
        Transform* t = go->transform();
        t->SetLocalPosition(s.location);
        t->SetLocalRotation(s.rotation);
        t->SetLocalScale(PieceScale);
    }
}

}  // namespace Wyrmpath
