#include "game/items/LevelItem.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/NumWallItem.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath {
using namespace Engine;

void LevelItem::Start() {
    const int id = Random::Range(0, 10000);
    for (NumWallItem* wall : GetComponentsInChildren<NumWallItem>()) wall->_randomId = id;
}

void LevelItem::Update() {
    if (static_cast<int>(*GameManager::GameState) < static_cast<int>(EnumGameState::Playing)) return;
    LevelManager* lm = LevelManager::Instance();
    if (!lm || !lm->PlayerController) return;
    if (lm->PlayerController->transform()->position().z > _transform->position().z + kHideDistance)
        gameObject()->SetActive(false);
}

}  // namespace Wyrmpath
