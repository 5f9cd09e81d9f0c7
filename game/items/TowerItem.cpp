#include "game/items/TowerItem.hpp"
#include "engine/physics/Collider.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SnakeFracture.hpp"
#include "toolkit/CommTools.hpp"

namespace Wyrmpath {
using namespace Engine;

void TowerItem::Awake() {
    _collider = GetComponent<Collider>();
    if (!fragmentRootGO) return;
    for (SnakeFracture* f : GetComponentsInChildren<SnakeFracture>(true)) {
        f->SetFragmentRoot(fragmentRootGO.get());
        Log::Message("dddd");
    }
}

void TowerItem::DrawLook() {
    const int n = static_cast<int>(ChildModels.size());
    if (n > 0) {
        shownModel_ = Random::Range(0, n);
        for (int i = 0; i < n; ++i)
            if (ChildModels[static_cast<size_t>(i)]) ChildModels[static_cast<size_t>(i)]->SetActive(i == shownModel_);
    }
    if (_collider) _collider->SetEnabled(true);
}

void TowerItem::OnEnable() {
    if (ParticleSystem) ParticleSystem->Stop();
    DrawLook();
}

void TowerItem::OnDisable() {
    if (ParticleSystem) ParticleSystem->Stop();
}

void TowerItem::Update() {
    if (NumText) NumText->text = std::to_string(Num);
}

void TowerItem::Init() {
    if (fragmentRootGO) TarnTools::CommTools::RemoveChild(fragmentRootGO->transform(), false);
    // A tower finish right after another one keeps the tower form active, so OnEnable does not
    // run again: the broken look is restored here.
    if (isBroken_) {
        isBroken_ = false;
        if (NumText) NumText->gameObject()->SetActive(true);
        DrawLook();
    }
}

std::vector<Vector3> TowerItem::GetNodePosList() const {
    std::vector<Vector3> out;
    out.reserve(NodeList.size());
    for (const auto& n : NodeList)
        if (n) out.push_back(n->position());
    return out;
}

void TowerItem::OnTriggerEnter(Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    if (auto* pc = other.gameObject()->GetComponent<PlayerController>()) pc->TirggerTowerItem(this);
}

void TowerItem::Broken() {
    isBroken_ = true;
    if (NumText) NumText->gameObject()->SetActive(false);
    for (SnakeFracture* f : GetComponentsInChildren<SnakeFracture>()) {
        f->ComputeFracture();
        break;
    }
    if (_collider) _collider->SetEnabled(false);
}

}  // namespace Wyrmpath
