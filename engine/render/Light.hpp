#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace Engine {

enum class LightType { Directional };

// A directional light shining along its object's forward axis. The renderer uses the brightest
// enabled one (ambient light and fog live in RenderSettings).
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.f;

    Vector3 direction() const;  // where the light travels (the object's forward)
    // The enabled light with the highest intensity in the current runtime; null if none.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;
};

}  // namespace Engine
