#pragma once
#include <cstdint>
#include "engine/core/Core.hpp"
#include "game/flow/LevelEnums.hpp"

namespace Wyrmpath {

class SnakeBody;

// A blade, hammer or spike row: kills at the head, cuts the body at the piece it touches. Only
// while the level is played: once the state has left Playing (a failure, the finish) nothing it
// touches is cut, and it neither sounds nor asks for a vibration.
class CutItem : public Engine::Component {
public:
    EnumLevelItem LevelItem = EnumLevelItem::None;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    // Asks the snake to cut its body at this piece.
    void Cut(const SnakeBody& piece);

private:
    void Hit(Engine::GameObject& other);
    // The kind's sound and a vibration.
    void PlayFeedback() const;
    // One hit, one sound: contacts with several pieces in one frame play the clip once.
    int64_t feedbackFrame_ = -1;
};

}  // namespace Wyrmpath
