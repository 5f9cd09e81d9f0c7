#include "game/items/ItemRecord.hpp"
#include "game/items/NumWallItem.hpp"
#include "game/items/TowerItem.hpp"

namespace Wyrmpath {

void ApplyItemRecord(Engine::GameObject& clone, const LevelItemCfg& cfg) {
    std::vector<NumWallItem*> walls = clone.GetComponentsInChildren<NumWallItem>();
    if (!walls.empty()) {
        for (size_t i = 0; i < walls.size() && i < cfg.WallNumList.size(); ++i) {
            walls[i]->Num = cfg.WallNumList[i];
            if (i < cfg.WallCalTypeList.size()) walls[i]->DoorNumType = cfg.WallCalTypeList[i];
            walls[i]->UpdateText();
        }
        return;
    }
    if (auto* tower = clone.GetComponentInChildren<TowerItem>(); tower && !cfg.WallNumList.empty())
        tower->Num = cfg.WallNumList[0];
}

}  // namespace Wyrmpath
