#pragma once
#include "engine/ui/FloatingJoystick.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "toolkit/ui/UIPanel.hpp"

namespace Wyrmpath {

// Shown during a level: level number, progress bar, the snake's length and the joystick. The
// first deflection of the joystick above 0.1 while the level waits starts play.
class GamePanel : public TarnTools::UIPanel {
public:
    static constexpr const char* ResourcePath = "Wyrmpath/UI/GamePanel";
    static constexpr float kStartDeflection = 0.1f;

    Engine::Ref<Engine::GameObject> GamePlayingGO;
    Engine::Ref<Engine::FloatingJoystick> Joystick;
    Engine::Ref<Engine::Text> LevelText;
    Engine::Ref<Engine::Image> LevelProgresImg;
    Engine::Ref<Engine::Text> NumText;

    void ShowTop(bool isShow);
    void Update() override;
    void OnDisable() override;

protected:
    void OnShow() override;

private:
    // Hands the on-screen stick to the value the snake steers by while a finger (or the arrow
    // keys) holds it, and returns the deflection to test against the start threshold.
    Engine::Vector2 ForwardJoystick();
    bool forwarding_ = false;
};

}  // namespace Wyrmpath
