#include "content/EffectContent.hpp"
#include "content/Palette.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
ParticleSystem* Burst(GameObject& root, int count, Color a, Color b) {
    auto* ps = root.AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->rateOverTime = 0.f;
    ps->bursts.push_back({0.f, count, 1, 0.1f});
    ps->startColor = a;
    ps->startColor2 = b;
    return ps;
}
}  // namespace

void RegisterEffectContent(Runtime& rt) {
    auto& res = rt.resources();
    // A soft grey puff that swells and fades where the snake was cut.
    res.RegisterTemplate(kFogEffectPath, [](GameObject& root) {
        auto* ps = Burst(root, 24, Palette::kSmoke, Color::White());
        ps->duration = 0.6f;
        ps->shape = ParticleShape::Sphere;
        ps->shapeRadius = 0.6f;
        ps->startSpeed = RandomRange(0.6f, 1.8f);
        ps->startSize = RandomRange(0.6f, 1.1f);
        ps->startLifetime = RandomRange(0.8f, 1.4f);
        ps->sizeOverLifetimeEnd = 2.2f;
        ps->colorOverLifetime.keys = {{0.f, Color(1, 1, 1, 0.9f)}, {1.f, Color(1, 1, 1, 0.f)}};
    });
    // Green sparks fountaining upward: the wall made the snake longer.
    res.RegisterTemplate(kLevelUpEffectPath, [](GameObject& root) {
        root.transform()->SetRotation(Euler(-90, 0, 0));
        auto* ps = Burst(root, 30, Palette::kRise, Color::Hex(0xB6FF5C));
        ps->duration = 0.8f;
        ps->shape = ParticleShape::Cone;
        ps->shapeAngle = 20.f;
        ps->shapeRadius = 1.2f;
        ps->startSpeed = RandomRange(4.f, 7.f);
        ps->startSize = RandomRange(0.2f, 0.4f);
        ps->startLifetime = RandomRange(0.6f, 1.0f);
        ps->gravityModifier = 0.3f;
        ps->additive = true;
        ps->colorOverLifetime.keys = {{0.f, Color::White()}, {1.f, Color(1, 1, 1, 0.f)}};
    });
    // Red shards dropping from above: the wall made the snake shorter.
    res.RegisterTemplate(kLevelDownEffectPath, [](GameObject& root) {
        auto* ps = Burst(root, 30, Palette::kFall, Color::Hex(0xFF9A3C));
        ps->duration = 0.8f;
        ps->shape = ParticleShape::Sphere;
        ps->shapeRadius = 1.4f;
        ps->startSpeed = RandomRange(0.2f, 1.f);
        ps->startSize = RandomRange(0.25f, 0.45f);
        ps->startLifetime = RandomRange(0.7f, 1.1f);
        ps->gravityModifier = 1.2f;
        ps->colorOverLifetime.keys = {{0.f, Color::White()}, {1.f, Color(1, 1, 1, 0.f)}};
    });
}

}  // namespace Wyrmpath::Content
