#pragma once
#include <fstream>
#include <string>
#include "engine/core/Runtime.hpp"
#include "engine/math/Math.hpp"

namespace Wyrmpath::Content {

// Writes one JSON line per frame: frame, time, game state, camera mode, the head's world
// position and its place on screen (viewport 0..1 from the bottom left, null when it is behind
// the camera), length, segments, the camera's position; then the head as drawn (between its
// last two fixed steps) and its place on screen, the deck's edge at a shaft ([top, z], null at a
// tower finish), the share of the far field the HUD covers and the stick's drawn rectangles.
// Written after the frame is drawn,
// so the camera is where it was for that frame's picture; the null renderer projects the same.
class FrameTrace final : public Engine::EngineSystem {
public:
    // Throws std::runtime_error naming the file when it cannot be written.
    explicit FrameTrace(const std::string& path);
    void FrameEnd() override;
    Engine::SystemOrder order() const override { return Engine::SystemOrder::Record; }

    // The line for the current frame, without its newline.
    static std::string Line();

private:
    std::ofstream out_;
    std::string path_;
};

}  // namespace Wyrmpath::Content
