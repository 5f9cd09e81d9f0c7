#include "engine/spline/Spline.hpp"
#include <algorithm>
#include "engine/core/Log.hpp"

namespace Engine {

Spline::~Spline() = default;

std::shared_ptr<CubicBezierCurve> Spline::MakeCurve(std::shared_ptr<SplineNode> a, std::shared_ptr<SplineNode> b) {
    return std::make_shared<CubicBezierCurve>(std::move(a), std::move(b));
}

std::shared_ptr<SplineNode> Spline::AddNode(const Vector3& position, const Vector3& direction, const Vector3& up) {
    auto n = std::make_shared<SplineNode>(position, direction, up);
    AddNode(n);
    return n;
}

void Spline::AddNode(std::shared_ptr<SplineNode> node) { InsertNode(int(nodes_.size()), std::move(node)); }

void Spline::InsertNode(int index, std::shared_ptr<SplineNode> node) {
    if (!node) return;
    if (index < 0 || index > int(nodes_.size())) {
        Log::Error("Spline::InsertNode: index out of range");
        return;
    }
    bool append = index == int(nodes_.size());
    nodes_.insert(nodes_.begin() + index, node);
    int n = int(nodes_.size());
    if (n >= 2) {
        std::shared_ptr<CubicBezierCurve> fresh;
        int at = 0;
        if (index == 0) {
            fresh = MakeCurve(nodes_[0], nodes_[1]);
            at = 0;
        } else if (index == n - 1) {
            fresh = MakeCurve(nodes_[n - 2], nodes_[n - 1]);
            at = n - 2;
        } else {
            // The curve that spanned the gap now ends at the new node; a new one carries on.
            curves_[index - 1]->ConnectEnd(nodes_[index]);
            fresh = MakeCurve(nodes_[index], nodes_[index + 1]);
            at = index;
        }
        curveSubs_.insert(curveSubs_.begin() + at, fresh->Changed.Add([this] { CurveChanged.Invoke(); }));
        curves_.insert(curves_.begin() + at, fresh);
    }
    NodeListChanged.Invoke({append ? NodeListChange::Added : NodeListChange::Inserted, index, node});
    CurveChanged.Invoke();
}

void Spline::RemoveNode(const std::shared_ptr<SplineNode>& node) {
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (it != nodes_.end()) RemoveNodeAt(int(it - nodes_.begin()));
}

void Spline::RemoveNodeAt(int index) {
    if (index < 0 || index >= int(nodes_.size())) return;
    int n = int(nodes_.size());
    auto node = nodes_[index];
    std::shared_ptr<CubicBezierCurve> dropped;
    int drop = -1;
    if (n >= 2) {
        if (index == 0) {
            drop = 0;
        } else if (index == n - 1) {
            drop = n - 2;
        } else {
            curves_[index - 1]->ConnectEnd(nodes_[index + 1]);
            drop = index;
        }
        dropped = curves_[drop];
        curves_.erase(curves_.begin() + drop);
        curveSubs_.erase(curveSubs_.begin() + drop);
    }
    nodes_.erase(nodes_.begin() + index);
    NodeListChanged.Invoke({NodeListChange::Removed, index, node});
    CurveChanged.Invoke();
}

float Spline::Length() const {
    float l = 0.f;
    for (auto& c : curves_) l += c->Length();
    return l;
}

CurveSample Spline::GetSample(float t) const {
    if (curves_.empty()) {
        CurveSample s;
        if (!nodes_.empty()) s.location = nodes_[0]->position();
        return s;
    }
    t = Mathf::Clamp(t, 0.f, float(curves_.size()));
    int i = std::min(int(t), int(curves_.size()) - 1);
    return curves_[i]->GetSample(t - float(i));
}

const CubicBezierCurve* Spline::GetCurveAtDistance(float d, float* inCurve) const {
    if (curves_.empty()) return nullptr;
    d = std::max(0.f, d);
    for (size_t i = 0; i < curves_.size(); ++i) {
        float l = curves_[i]->Length();
        if (d <= l || i + 1 == curves_.size()) {
            if (inCurve) *inCurve = std::min(d, l);
            return curves_[i].get();
        }
        d -= l;
    }
    return nullptr;
}

CurveSample Spline::GetSampleAtDistance(float d) const {
    float local = 0.f;
    const CubicBezierCurve* c = GetCurveAtDistance(d, &local);
    if (!c) return GetSample(0.f);
    return c->GetSampleAtDistance(local);
}

}  // namespace Engine
