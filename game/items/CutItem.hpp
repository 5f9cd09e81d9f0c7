#pragma once
#include "engine/core/Core.hpp"
#include "game/flow/LevelEnums.hpp"

namespace Wyrmpath {

class SnakeBody;

// A blade, hammer or spike row: kills at the head, cuts the body at the piece it touches.
class CutItem : public Engine::Component {
public:
    EnumLevelItem LevelItem = EnumLevelItem::None;

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    // Asks the snake to cut its body at this piece.
    void Cut(const SnakeBody& piece);

private:
    void Hit(Engine::GameObject& other);
};

}  // namespace Wyrmpath
