#pragma once
#include "engine/core/Core.hpp"
#include "engine/render/TextMesh3D.hpp"
#include "game/items/EnumDoorNumType.hpp"

namespace Wyrmpath {

// A gate showing an operation and a number; the snake's head passing it changes the length.
// The walls of one placed item share a group id: after one acts, the others are inert.
class NumWallItem : public Engine::Component {
public:
    int _randomId = 0;
    EnumDoorNumType DoorNumType = EnumDoorNumType::Add;  // 计算类型
    int Num = 1;
    Engine::Ref<Engine::TextMesh3D> NumTextPro;
    bool _isTrigger = false;

    // Runs when the wall is created: draws its own group id (its item overwrites it).
    void Awake() override;
    void Start() override { UpdateText(); }
    void OnTriggerEnter(Engine::Collider& other) override;

    // Sign of the operation followed by the number; an unknown operation leaves the text.
    void UpdateText();
    void SetRandomId(int randomId) { _randomId = randomId; }
};

}  // namespace Wyrmpath
