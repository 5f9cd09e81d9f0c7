#include "content/SegmentBeads.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

void SegmentBeads::LateUpdate() {
    Transform* t = transform();
    const int n = t->childCount();
    // New segments are appended at the tail, so only the last children can lack a bead.
    for (int i = n - 1; i >= 0; --i) {
        GameObject* seg = t->GetChild(i)->gameObject();
        if (seg->GetComponent<MeshFilter>()) break;
        seg->AddComponent<MeshFilter>()->SetMesh(Bead);
        seg->AddComponent<MeshRenderer>()->SetMaterial(BeadMaterial);
    }
}

}  // namespace Wyrmpath::Content
