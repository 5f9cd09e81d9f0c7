#pragma once
#include <string>
#include "engine/core/Core.hpp"

namespace TarnTools {

// Frame-time read-out for debugging: a smoothed frame time drawn as a red label at the top left.
class FPSDisplay : public Engine::Component {
public:
    bool IsShow = true;
    void Update() override;
    void OnGUI() override;
    float deltaTime() const { return _deltaTime; }
    // "{0:0.0} ms ({1:0.} fps)" for the smoothed frame time.
    std::string labelText() const;

private:
    float _deltaTime = 0.f;
};

}  // namespace TarnTools
