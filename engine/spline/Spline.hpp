#pragma once
#include <memory>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/spline/CubicBezierCurve.hpp"
#include "engine/core/Event.hpp"
#include "engine/spline/SplineNode.hpp"

namespace Engine {

enum class NodeListChange { Added, Inserted, Removed };

struct NodeListChangedArgs {
    NodeListChange type;
    int index;  // of the node added, inserted or removed
    std::shared_ptr<SplineNode> node;
};

// A chain of nodes in this object's local space, joined by one cubic Bezier curve per pair of
// neighbours. Curves not touched by a node-list change keep their identity (a bender bound to
// one keeps it).
class Spline : public Component {
public:
    ~Spline() override;

    const std::vector<std::shared_ptr<SplineNode>>& nodes() const { return nodes_; }
    const std::vector<std::shared_ptr<CubicBezierCurve>>& curves() const { return curves_; }
    int nodeCount() const { return int(nodes_.size()); }

    // Each raises NodeListChanged once.
    std::shared_ptr<SplineNode> AddNode(const Vector3& position, const Vector3& direction, const Vector3& up = Vec3::up);
    void AddNode(std::shared_ptr<SplineNode> node);
    void InsertNode(int index, std::shared_ptr<SplineNode> node);
    void RemoveNode(const std::shared_ptr<SplineNode>& node);
    void RemoveNodeAt(int index);

    // The whole spline's length, the sum of its curves'.
    float Length() const;
    // t in 0..nodeCount-1: the integer part picks the curve.
    CurveSample GetSample(float t) const;
    // d in 0..Length(); distanceInCurve of the result is counted from the curve's start.
    CurveSample GetSampleAtDistance(float d) const;
    // The curve at distance d and the distance along it.
    const CubicBezierCurve* GetCurveAtDistance(float d, float* distanceInCurve = nullptr) const;

    // Raised once per add, insert or remove; never for a node moving.
    Event<const NodeListChangedArgs&> NodeListChanged;
    // Raised whenever one of the curves changes (a node of it raised Changed, or it was re-linked).
    Event<> CurveChanged;

private:
    std::shared_ptr<CubicBezierCurve> MakeCurve(std::shared_ptr<SplineNode> a, std::shared_ptr<SplineNode> b);
    std::vector<std::shared_ptr<SplineNode>> nodes_;
    std::vector<std::shared_ptr<CubicBezierCurve>> curves_;
    // Ours on each curve, in step with curves_; curves may outlive us (a bender can hold one).
    std::vector<Subscription> curveSubs_;
};

}  // namespace Engine
