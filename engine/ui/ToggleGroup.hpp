#pragma once
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace Engine {

class Toggle;

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    std::vector<Toggle*> toggles() const;        // registered and alive
    std::vector<Toggle*> ActiveToggles() const;  // those that are on
    void SetAllTogglesOff();

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyToggleOn(Toggle* t);  // turns the others off
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace Engine
