#pragma once
#include "engine/math/Math.hpp"

namespace Engine {

// Scene-wide look: hemispheric ambient light, linear distance fog, the sky and shadows.
struct RenderSettings {
    // Ambient light coming from above (sky) and below (ground); a normal in between blends them.
    Color ambientSkyColor = Color(0.54f, 0.60f, 0.70f);
    Color ambientGroundColor = Color(0.44f, 0.40f, 0.37f);
    bool fog = false;
    Color fogColor = Color::Hex(0xcfe8f7);
    float fogStartDistance = 30.f;
    float fogEndDistance = 120.f;

    // A sky behind the scene of cameras that draw to the screen and clear to a solid colour: from
    // skyHorizonColor at the horizon (and below it) up to skyTopColor overhead. Off: the camera's
    // background colour.
    bool skyGradient = false;
    Color skyTopColor = Color::Hex(0x7EC8FF);
    Color skyHorizonColor = Color::Hex(0xDDF3FF);

    // Shadows of the main light, cast by renderers with castShadows onto lit surfaces, over a
    // square of shadowDistance units around the point the main camera looks at (a shadow map
    // with a filtered, soft edge). Off: only the blob shadows.
    bool shadows = true;
    float shadowDistance = 36.f;
    float shadowStrength = 0.5f;  // share of the direct light a shadow takes away
    float shadowSoftness = 1.f;   // blur of the edge, in shadow-map texels (0: hard)
    // Texels on a side. The map is drawn every frame: 1,024 renders in a third of 2,048's time
    // under software GL and, filtered, keeps edges as soft.
    int shadowResolution = 1024;

    // Multisampled antialiasing of the scene: samples per pixel (0 or 1: none), up to what the
    // driver offers. Off by default: 4 samples cost a software renderer about half as much again
    // per frame (bench_window_frame). The overlay's text is a distance field, smooth at any setting.
    int msaaSamples = 0;

    void SetAmbient(const Color& c) { ambientSkyColor = ambientGroundColor = c; }

    // The current runtime's settings (held by its RenderSystem; a shared fallback without one).
    static RenderSettings& current();
};

}  // namespace Engine
