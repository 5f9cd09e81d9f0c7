#include "engine/spline/SplineSmoother.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/spline/Spline.hpp"

namespace Engine {

Spline* SplineSmoother::Target() { return spline ? spline : GetComponent<Spline>(); }

void SplineSmoother::SmoothAll() {
    Spline* s = Target();
    if (!s) return;
    for (int i = 0; i < s->nodeCount(); ++i) SmoothNode(i);
}

void SplineSmoother::SmoothNode(int i) {
    Spline* s = Target();
    if (!s || i < 0 || i >= s->nodeCount() || s->nodeCount() < 2) return;
    auto& nodes = s->nodes();
    const Vector3 p = nodes[i]->position();
    const bool first = i == 0, last = i + 1 == s->nodeCount();
    Vector3 towards = first ? nodes[i + 1]->position() - p
                     : last ? p - nodes[i - 1]->position()
                            : nodes[i + 1]->position() - nodes[i - 1]->position();
    float reach = Distance(p, last ? nodes[i - 1]->position() : nodes[i + 1]->position());
    nodes[i]->SetDirection(p + Normalized(towards) * reach * curvature);
}

}  // namespace Engine
