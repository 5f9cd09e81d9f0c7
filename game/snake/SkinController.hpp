#pragma once
#include <cstdint>
#include "engine/core/Core.hpp"
#include "engine/spline/Spline.hpp"
#include "game/snake/SnakeBodyTiling.hpp"
#include "toolkit/EventUtil.hpp"

namespace Wyrmpath {

// Dresses a snake in a skin: head model, tail model, and the body's source mesh and material.
// On the player's snake it follows the selected skin; a display snake (IsShowSkin) also lays its
// body along the points under its "BodyNodes" object.
class SkinController : public Engine::Component {
public:
    bool IsShowSkin = false;
    bool IsTriggerEvent = true;
    Engine::Ref<Engine::Spline> Spline;
    Engine::Ref<Engine::Transform> HeadModelTrans;
    Engine::Ref<SnakeBodyTiling> BodyMeshTiling;
    Engine::Ref<Engine::Transform> TarilModelTrans;
    Engine::Ref<Engine::Transform> BodyNodesTrans;

    // Before the first frame: wear the player's selected skin.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // An id without a skin record leaves the snake as it is.
    void UpdateSkin(int32_t skinId);

    // The skin this snake wears now (-1 before the first).
    int32_t skinId() const { return skinId_; }

private:
    void OnUpdateSkin(const std::any&);
    int32_t skinId_ = -1;
    Engine::Subscription updateSkin_;  // held while enabled with IsTriggerEvent
};

}  // namespace Wyrmpath
