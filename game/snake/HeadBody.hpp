#pragma once
// The physics-body calls the snake's head needs (kinematic flag and move-to), kept on the game
// side until the engine's rigid body is in the tree. As with the engine's body, a move-to is
// performed by the coming fixed step, after every FixedUpdate; until then the transform keeps
// its old position, which the trail recording relies on.
#include <optional>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

class HeadBody : public Engine::Component {
public:
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic) { isKinematic_ = kinematic; }
    void MovePosition(const Engine::Vector3& target) { pending_ = target; }
    bool hasPendingMove() const { return pending_.has_value(); }

    void Awake() override;
    // Performs the recorded move-to (called by the fixed-step system).
    void ApplyPendingMove();

private:
    bool isKinematic_ = false;
    std::optional<Engine::Vector3> pending_;
};

}  // namespace Wyrmpath
