#include "game/items/GameEndArea.hpp"
#include "engine/physics/Collider.hpp"
#include "game/flow/GameManager.hpp"
#include "game/items/FinishArea.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath {

void GameEndArea::OnTriggerEnter(Engine::Collider& other) {
    if (GameManager::GameState != EnumGameState::Playing) return;
    auto* pc = other.gameObject()->GetComponent<PlayerController>();
    if (pc && FinishArea) FinishArea->ArrivalFinish(*pc);
}

}  // namespace Wyrmpath
