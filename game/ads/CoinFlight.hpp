#pragma once
#include <functional>
#include "engine/core/Core.hpp"

namespace Wyrmpath {

// One coin of the coin burst: a move of its local position to a scatter point, then to the
// origin of its parent, each leg eased out-quad on game time, then a callback. (Stands in for
// a tween sequence until the tween module is merged.)
class CoinFlight : public Engine::Component {
public:
    void Begin(Engine::Vector3 scatter, float scatterSeconds, float homeSeconds, std::function<void()> done);
    void Update() override;

private:
    Engine::Vector3 from_{}, scatter_{};
    float scatterSeconds_ = 0, homeSeconds_ = 0, t_ = 0;
    int leg_ = -1;  // -1 idle, 0 scattering, 1 going home
    std::function<void()> done_;
};

}  // namespace Wyrmpath
