#pragma once
#include <string>
#include "engine/core/Runtime.hpp"
#include "engine/ui/PointerSource.hpp"

namespace Wyrmpath::Content {

// What the window's input gives the game beyond the raw state: the mouse (or first finger) as
// the UI's pointer, typed text for the focused input field, the arrow keys as the steering
// stick, and a key (F12 or P) that saves a screenshot.
class WindowInput final : public Engine::EngineSystem, public Engine::PointerSource {
public:
    explicit WindowInput(Engine::Runtime& rt) : runtime_(rt) {}
    Engine::PointerState ReadPointer() override;
    // After the input system and the UI have read this frame's events.
    void FrameBegin() override;
    Engine::SystemOrder order() const override { return Engine::SystemOrder::WindowInput; }

    // Writes the last rendered frame as a PNG; false (with a log line) when there is no renderer.
    static bool SaveScreenshot(Engine::Runtime& rt, const std::string& path);

private:
    void Steer();
    Engine::Runtime& runtime_;
    bool steering_ = false;
    int shots_ = 0;
};

}  // namespace Wyrmpath::Content
