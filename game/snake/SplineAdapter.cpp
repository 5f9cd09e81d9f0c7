#include "game/snake/SplineAdapter.hpp"
#include <algorithm>

namespace Wyrmpath {
using namespace Engine;

void SplineNode::Raise() {
    ++changedCount_;
    if (Changed) {
        auto cb = Changed;
        cb();
    }
}
void SplineNode::SetPosition(const Vector3& p, bool notify) {
    position_ = p;
    if (notify) Raise();
}
void SplineNode::SetDirection(const Vector3& d, bool notify) {
    direction_ = d;
    if (notify) Raise();
}
void SplineNode::SetUp(const Vector3& u, bool notify) {
    up_ = u;
    if (notify) Raise();
}

void SplinePath::AddNode(std::shared_ptr<SplineNode> node) {
    nodes_.push_back(std::move(node));
    if (NodeListChanged) {
        auto cb = NodeListChanged;
        cb();
    }
}

void SplinePath::RemoveNode(const std::shared_ptr<SplineNode>& node) {
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (it == nodes_.end()) return;
    nodes_.erase(it);
    if (NodeListChanged) {
        auto cb = NodeListChanged;
        cb();
    }
}

void SplineSmoother::SmoothAll() {
    SplinePath* s = spline.get();
    if (!s) s = GetComponent<SplinePath>();
    if (!s) return;
    const auto& n = s->nodes();
    const size_t count = n.size();
    for (size_t i = 0; i < count; ++i) {
        Vector3 p = n[i]->Position();
        Vector3 prev = i > 0 ? n[i - 1]->Position() : p;
        Vector3 next = i + 1 < count ? n[i + 1]->Position() : p;
        Vector3 along = next - prev;
        float len = glm::length(along);
        if (len < 1e-6f) {
            n[i]->SetDirection(p + Vec3::forward * 0.01f, false);
            continue;
        }
        // The tangent handle reaches a share of the distance to the nearer neighbour.
        float reach = std::min(Distance(p, prev) > 0 ? Distance(p, prev) : len, Distance(p, next) > 0 ? Distance(p, next) : len);
        n[i]->SetDirection(p + along / len * reach * curvature, false);
    }
}

}  // namespace Wyrmpath
