#pragma once
#include "engine/core/Automation.hpp"

namespace Engine {

class Runtime;

// The UI's script steps and dump sections, registered on the run's Automation system.
//
//   {"at": 1, "click": "Canvas/MainPanel/BtnEvent_OpenShopPanel"}
//       press and release on the object's centre through the event system (so a covered or
//       non-interactable button does not fire)
//   {"at": 1, "toggle": "AudioToggle", "value": false}
//       taps the toggle when its value differs
//   {"at": 1, "type": "LevelInput", "text": "7"}
//       focuses the input field, sets its text (value-changed) and ends the edit (end-edit)
//   {"at": 1, "drag": "Joystick", "from": [0, 0], "to": [150, 0], "seconds": 0.2, "hold": true}
//       a pointer drag; from and to in canvas units from the object's centre (x right, y up);
//       seconds default 0.2; without hold the pointer lifts at the end
//   {"at": 3, "release": true}
//       lifts a held drag
//
// Paths are as UiPath takes them. Dump sections: "panels", the active objects directly under
// each canvas, and "ui", every active UI element by path with what it shows and its screen
// rectangle [x, y, width, height] (window pixels, origin top left); texts also give their colour
// and the colour the UI shows behind their middle ([r, g, b, a] from 0 to 1; a below 1 where
// the 3D scene shows through).
struct UiAutomation {
    static void Register(Runtime& rt);
    static Json PanelsSection(Runtime& rt);
    static Json UiSection(Runtime& rt);
};

}  // namespace Engine
