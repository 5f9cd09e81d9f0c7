#pragma once
#include "engine/core/Core.hpp"
#include "game/flow/LevelEnums.hpp"

namespace Wyrmpath {

class PlayerController;
class TowerItem;

// The one finish area of the run, placed at each level's end. Its form follows the player's
// level: even levels end at the drop, odd ones at the finish tower.
class FinishArea : public Engine::Component {
public:
    ::Wyrmpath::FinishType FinishType = ::Wyrmpath::FinishType::Down;  // 终点类型
    Engine::Ref<Engine::GameObject> DownGO;                            // 向下
    Engine::Ref<Engine::Transform> Down_EndPoint;
    Engine::Ref<Engine::Transform> Down_ShowStartPoint;
    Engine::Ref<Engine::GameObject> TowerGO;  // 塔
    Engine::Ref<::Wyrmpath::TowerItem> TowerItem;

    void OnEnable() override { UpdateType(FinishType); }
    void UpdateFinish();
    void UpdateType(::Wyrmpath::FinishType finishType);
    // The snake reached the end of the track: the climb of the finish tower, or the run-in.
    void ArrivalFinish(PlayerController& playerController);
};

}  // namespace Wyrmpath
