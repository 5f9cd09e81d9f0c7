#include "engine/spline/SplineSmoother.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/spline/Spline.hpp"

namespace Engine {

Spline* SplineSmoother::Target() { return spline ? spline : GetComponent<Spline>(); }

void SplineSmoother::SmoothAll() {
    Spline* s = Target();
    if (!s) return;
    // Positions are read, only directions written: every node sees its final neighbours, so
    // each raises one event at most, and only if it changed.
    for (int i = 0; i < s->nodeCount(); ++i) SmoothNode(i, true);
}

void SplineSmoother::SmoothNode(int i) { SmoothNode(i, false); }

void SplineSmoother::SmoothNode(int i, bool onlyIfChanged) {
    Spline* s = Target();
    if (!s || i < 0 || i >= s->nodeCount() || s->nodeCount() < 2) return;
    auto& nodes = s->nodes();
    const Vector3 p = nodes[i]->position();
    const bool first = i == 0, last = i + 1 == s->nodeCount();
    Vector3 towards = first ? nodes[i + 1]->position() - p
                    : last  ? p - nodes[i - 1]->position()
                            : nodes[i + 1]->position() - nodes[i - 1]->position();
    float reach = Distance(p, last ? nodes[i - 1]->position() : nodes[i + 1]->position());
    const Vector3 direction = p + Normalized(towards) * reach * curvature;
    if (onlyIfChanged)
        nodes[i]->SetDirectionIfChanged(direction);
    else
        nodes[i]->SetDirection(direction);
}

}  // namespace Engine
