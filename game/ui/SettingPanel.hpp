#pragma once
#include "engine/ui/Toggle.hpp"
#include "toolkit/ui/UIPanel.hpp"

namespace Wyrmpath {

// The sound and vibration switches. The game stands still (time scale 0) while it is open.
class SettingPanel : public TarnTools::UIPanel {
public:
    static constexpr const char* ResourcePath = "Wyrmpath/UI/SettingPanel";

    Engine::Ref<Engine::Toggle> AudioToggle;
    Engine::Ref<Engine::Toggle> VibrationToggle;

    // Once, the first time the panel is shown: the toggles take the stored switches (firing
    // their handlers when that changes them, as a tap would).
    void Start() override;

    // Sound off mutes before the click, so that click is silent.
    void ToggleEvent_Audio();
    // Always clicks first.
    void ToggleEvent_Vibration();
    // The close button.
    void BtnEvent_Close() { Hide(); }

protected:
    void OnShow() override;
    void OnHide() override;
};

}  // namespace Wyrmpath
