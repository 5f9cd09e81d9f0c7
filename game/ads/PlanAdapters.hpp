#pragma once
// Stand-ins for engine and game pieces that the plan services need and that are not merged yet:
// the UI button and the renderer's screen capture. Each goes away when
// its module arrives; callers keep the same plan operations.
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

// The last rendered frame as a new RGB8 texture of the screen's size; a blank frame of the
// headless screen size (540 x 960) while no renderer is present.
std::shared_ptr<Engine::Texture> CaptureScreenTexture();

}  // namespace Wyrmpath
