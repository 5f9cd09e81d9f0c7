#include "engine/render/ParticleSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/RenderRegistry.hpp"

namespace Engine {

Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        const GradientKey& a = keys[i - 1];
        const GradientKey& b = keys[i];
        if (t <= b.time) {
            float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.f;
            return {a.color.r + (b.color.r - a.color.r) * u, a.color.g + (b.color.g - a.color.g) * u,
                    a.color.b + (b.color.b - a.color.b) * u, a.color.a + (b.color.a - a.color.a) * u};
        }
    }
    return keys.back().color;
}

void ParticleSystem::Awake() {
    rng_.seed(static_cast<std::mt19937::result_type>(randomSeed ? randomSeed
                                                                : uint64_t(runtime().random().Range(1, 0x7fffffff))));
    seeded_ = true;
}

// Like a freshly placed effect, a system that plays on awake plays each time it is enabled (a
// pooled effect that is switched on again bursts again).
void ParticleSystem::OnEnable() {
    RenderLists::Join(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderLists::Leave(this);
    Stop(ParticleStopBehavior::StopEmittingAndClear);
}

ParticleSystem::~ParticleSystem() { RenderLists::Leave(this); }

void ParticleSystem::Update() { Simulate(runtime().time().deltaTime); }

void ParticleSystem::Play() {
    playing_ = emitting_ = true;
    time_ = 0.f;
    rateCarry_ = 0.f;
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    emitting_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
    playing_ = playing_ && !particles_.empty();
}

void ParticleSystem::Clear() {
    particles_.clear();
    if (!emitting_) playing_ = false;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

float ParticleSystem::Pick(const RandomRange& r) {
    if (r.max <= r.min) return r.min;
    return std::uniform_real_distribution<float>(r.min, r.max)(rng_);
}

void ParticleSystem::EmitOne() {
    if (int(particles_.size()) >= maxParticles) return;
    float u1 = Pick({0.f, 1.f}), u2 = Pick({0.f, 1.f}), u3 = Pick({0.f, 1.f});
    Vector3 pos(0.f), dir(0.f, 0.f, 1.f);
    float phi = u1 * 2.f * Mathf::PI;
    if (shape == ParticleShape::Cone) {
        // Uniform over the spherical cap of the cone's half angle, from a point on the base disc.
        float cosMax = std::cos(Mathf::Clamp(shapeAngle, 0.f, 90.f) * Mathf::Deg2Rad);
        float cosT = 1.f - u2 * (1.f - cosMax);
        float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
        dir = {sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        float rho = shapeRadius * std::sqrt(u3);
        float phi2 = Pick({0.f, 2.f * Mathf::PI});
        pos = {rho * std::cos(phi2), rho * std::sin(phi2), 0.f};
    } else {
        float z = u2 * 2.f - 1.f;
        float s = std::sqrt(std::max(0.f, 1.f - z * z));
        dir = {s * std::cos(phi), s * std::sin(phi), z};
        pos = dir * (shapeRadius * std::cbrt(u3));
    }
    Particle p;
    float speed = Pick(startSpeed);
    if (simulationSpace == ParticleSpace::World) {
        p.position = transform()->TransformPoint(pos);
        p.velocity = transform()->TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    float c = Pick({0.f, 1.f});
    p.startColor = {startColor.r + (startColor2.r - startColor.r) * c, startColor.g + (startColor2.g - startColor.g) * c,
                    startColor.b + (startColor2.b - startColor.b) * c, startColor.a + (startColor2.a - startColor.a) * c};
    Color k = colorOverLifetime.Evaluate(0.f);
    p.color = {p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a};
    p.startSize = p.size = Pick(startSize);
    p.lifetime = std::max(1e-3f, Pick(startLifetime));
    particles_.push_back(p);
}

void ParticleSystem::EmitOver(float from, float to) {
    for (const auto& b : bursts)
        for (int c = 0; c < std::max(1, b.cycles); ++c) {
            float t = b.time + float(c) * b.interval;
            if (t >= from && t < to) Emit(b.count);
        }
    rateCarry_ += std::max(0.f, rateOverTime) * (to - from);
    int n = int(rateCarry_);
    rateCarry_ -= float(n);
    Emit(n);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.f) return;
    Vector3 gravity = Vector3(0.f, -9.81f, 0.f) * gravityModifier;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float t = p.age / p.lifetime;
        Color k = colorOverLifetime.Evaluate(t);
        p.color = {p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a};
        p.size = p.startSize * (1.f + (sizeOverLifetimeEnd - 1.f) * t);
        ++i;
    }
    if (emitting_) {
        float cycle = std::max(1e-3f, duration);
        float remaining = dt;
        while (remaining > 0.f && emitting_) {
            float step = std::min(remaining, cycle - time_);
            EmitOver(time_, time_ + step);
            time_ += step;
            remaining -= step;
            if (time_ >= cycle - 1e-6f) {
                if (looping) {
                    time_ = 0.f;
                } else {
                    time_ = cycle;
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace Engine
