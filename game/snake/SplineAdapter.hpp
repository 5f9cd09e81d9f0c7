#pragma once
// The spline calls the snake needs (nodes with position, direction and up; add and remove; a
// node-list notification; a smoother), kept on the game side until the engine's spline module
// is in the tree. The body mesh subscribes to NodeListChanged and to each node's Changed.
#include <functional>
#include <memory>
#include <vector>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

class SplineNode {
public:
    SplineNode(const Engine::Vector3& position, const Engine::Vector3& direction)
        : position_(position), direction_(direction) {}
    const Engine::Vector3& Position() const { return position_; }
    const Engine::Vector3& Direction() const { return direction_; }
    const Engine::Vector3& Up() const { return up_; }
    // notify: raise Changed (the snake writes positions silently and the up vector loudly).
    void SetPosition(const Engine::Vector3& p, bool notify = true);
    void SetDirection(const Engine::Vector3& d, bool notify = true);
    void SetUp(const Engine::Vector3& u, bool notify = true);
    std::function<void()> Changed;
    int changedCount() const { return changedCount_; }
private:
    void Raise();
    Engine::Vector3 position_, direction_, up_{0, 1, 0};
    int changedCount_ = 0;
};

class SplinePath : public Engine::Component {
public:
    const std::vector<std::shared_ptr<SplineNode>>& nodes() const { return nodes_; }
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    SplineNode& node(int i) const { return *nodes_.at(static_cast<size_t>(i)); }
    void AddNode(std::shared_ptr<SplineNode> node);
    void RemoveNode(const std::shared_ptr<SplineNode>& node);
    // Raised after every add or remove.
    std::function<void()> NodeListChanged;
private:
    std::vector<std::shared_ptr<SplineNode>> nodes_;
};

// Recomputes node directions from their neighbours so the curve passes smoothly.
class SplineSmoother : public Engine::Component {
public:
    float curvature = 0.3f;
    Engine::Ref<SplinePath> spline;
    void SmoothAll();
};

}  // namespace Wyrmpath
