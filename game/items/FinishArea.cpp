#include "game/items/FinishArea.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/items/TowerItem.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath {

void FinishArea::UpdateFinish() {
    UpdateType(DataManager::PlayerData->Level % 2 == 0 ? ::Wyrmpath::FinishType::Down : ::Wyrmpath::FinishType::Tower);
}

void FinishArea::UpdateType(::Wyrmpath::FinishType finishType) {
    FinishType = finishType;
    const bool down = finishType == ::Wyrmpath::FinishType::Down;
    if (DownGO) DownGO->SetActive(down);
    if (TowerGO) TowerGO->SetActive(!down);
    if (!down && TowerItem) TowerItem->Init();
}

void FinishArea::ArrivalFinish(PlayerController& playerController) {
    if (FinishType == ::Wyrmpath::FinishType::Tower) {
        if (TowerItem) playerController.TirggerFinishTower(TowerItem.get());
    } else if (auto* gm = GameManager::Instance()) {
        gm->ChangeGameProcedure(EnumGameState::MoveToFinishPoint);
    }
}

}  // namespace Wyrmpath
