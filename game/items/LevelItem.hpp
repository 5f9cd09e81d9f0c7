#pragma once
#include <string>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// On the root of every placed item: makes the item's number walls one group and hides the
// item once the snake is well past it.
class LevelItem : public Engine::Component {
public:
    std::string ItemName;  // 道具预制体名称
    // How far behind the snake an item may fall before it is hidden.
    static constexpr float kHideDistance = 15.f;

    // Runs when the component is created: caches the transform.
    void Awake() override { _transform = transform(); }
    void Start() override;
    void Update() override;

private:
    Engine::Ref<Engine::Transform> _transform;
};

}  // namespace Wyrmpath
