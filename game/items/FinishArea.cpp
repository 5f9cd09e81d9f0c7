#include "game/items/FinishArea.hpp"
#include "game/data/DataManager.hpp"

namespace Wyrmpath {

void FinishArea::UpdateFinish() {
    UpdateType(DataManager::PlayerData.Level % 2 == 0 ? ::Wyrmpath::FinishType::Down : ::Wyrmpath::FinishType::Tower);
}

void FinishArea::UpdateType(::Wyrmpath::FinishType finishType) {
    FinishType = finishType;
    const bool down = finishType == ::Wyrmpath::FinishType::Down;
    if (DownGO) DownGO->SetActive(down);
    if (TowerGO) TowerGO->SetActive(!down);
}

}  // namespace Wyrmpath
