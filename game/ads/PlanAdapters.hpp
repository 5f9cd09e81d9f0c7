#pragma once
// What the plan services need of the UI and the renderer: the view of a button (a stand-in until
// the UI module's button is merged; callers keep the same plan operations) and the screen capture.
#include <functional>
#include <memory>
#include "engine/core/Core.hpp"
#include "engine/render/Texture.hpp"

namespace Wyrmpath {

// What the plan services touch of a UI button: its object (shown and hidden) and its own
// picture (enabled or disabled; the object and its children, such as a label, stay).
struct PlanButton {
    Engine::Ref<Engine::GameObject> object;
    Engine::Ref<Engine::Component> image;
};

// The last rendered frame as a new RGB8 texture of the screen's size (the runtime's renderer); a
// blank frame of the headless screen size (540 x 960) when the runtime has no renderer.
std::shared_ptr<Engine::Texture> CaptureScreenTexture();

}  // namespace Wyrmpath
