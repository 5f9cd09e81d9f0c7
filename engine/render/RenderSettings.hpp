#pragma once
#include "engine/math/Math.hpp"

namespace Engine {

// Scene-wide look: hemispheric ambient light and linear distance fog.
struct RenderSettings {
    // Ambient light coming from above (sky) and below (ground); a normal in between blends them.
    Color ambientSkyColor = Color(0.54f, 0.60f, 0.70f);
    Color ambientGroundColor = Color(0.44f, 0.40f, 0.37f);
    bool fog = false;
    Color fogColor = Color::Hex(0xcfe8f7);
    float fogStartDistance = 30.f;
    float fogEndDistance = 120.f;

    void SetAmbient(const Color& c) { ambientSkyColor = ambientGroundColor = c; }

    // The current runtime's settings (held by its RenderSystem; a shared fallback without one).
    static RenderSettings& current();
};

}  // namespace Engine
