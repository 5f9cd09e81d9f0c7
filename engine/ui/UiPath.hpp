#pragma once
#include <string>
#include <string_view>

namespace Engine {

class GameObject;
class Runtime;

// Addresses UI objects the way scripts and tests name them: by their names from a canvas down
// ("Canvas/ResultPanel/WinPanelGO/BtnEvent_NextLevel"), or by any trailing part of that path
// ("BtnEvent_NextLevel"). The first active match in hierarchy order wins.
struct UiPath {
    static GameObject* Find(std::string_view pathOrLastPart);
    static GameObject* Find(Runtime& rt, std::string_view pathOrLastPart);
    // Names from the canvas down to the object (the plain hierarchy path outside canvases).
    static std::string Of(const GameObject* obj);
};

}  // namespace Engine
