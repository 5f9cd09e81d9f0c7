#pragma once
#include "engine/core/Core.hpp"

namespace Wyrmpath {

class FinishArea;

// The arrival trigger at the end of the track.
class GameEndArea : public Engine::Component {
public:
    Engine::Ref<::Wyrmpath::FinishArea> FinishArea;
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Wyrmpath
