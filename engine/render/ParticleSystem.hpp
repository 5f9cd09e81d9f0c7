#pragma once
#include <cstdint>
#include <random>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace Engine {

// A value picked uniformly between min and max for each particle.
struct RandomRange {
    float min = 0.f, max = 0.f;
    RandomRange() = default;
    RandomRange(float v) : min(v), max(v) {}
    RandomRange(float lo, float hi) : min(lo), max(hi) {}
};

struct GradientKey {
    float time = 0.f;  // 0..1 of the particle's life
    Color color;
};
// Piecewise linear colour (alpha included) over 0..1; white without keys.
struct Gradient {
    std::vector<GradientKey> keys;
    Color Evaluate(float t) const;
};

// count particles at time seconds into each cycle of the system, repeated cycles times.
struct ParticleBurst {
    float time = 0.f;
    int count = 10;
    int cycles = 1;
    float interval = 0.1f;
};

enum class ParticleShape { Cone, Sphere };
enum class ParticleSpace { World, Local };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
    Vector3 position{0.f};  // in the system's simulation space
    Vector3 velocity{0.f};
    Color startColor, color;
    float startSize = 1.f, size = 1.f;
    float age = 0.f, lifetime = 1.f;
};

// Emits and simulates particles on game time; the GL renderer draws them as camera-facing soft
// round sprites. A system is playing from Play() until it has stopped emitting (Stop, or the end
// of a non-looping duration) and its last particle has died.
class ParticleSystem : public Component {
public:
    // Main.
    float duration = 1.f;
    bool looping = false;
    bool playOnAwake = true;
    RandomRange startLifetime{1.f};
    RandomRange startSpeed{3.f};
    RandomRange startSize{0.3f};
    Color startColor = Color::White();
    Color startColor2 = Color::White();  // each particle's colour is picked between the two
    float gravityModifier = 0.f;         // times (0, -9.81, 0)
    int maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::World;
    // Emission.
    float rateOverTime = 10.f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    // Shape: a cone opening along the object's forward (+z) from a disc of the radius, or a
    // sphere emitting outwards from inside the radius.
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.f;
    float shapeRadius = 0.1f;
    // Over lifetime: colour multiplier and size multiplier (linear from 1 to the end value).
    Gradient colorOverLifetime;
    float sizeOverLifetimeEnd = 1.f;
    bool additive = false;    // drawn with additive blending (glows) instead of alpha
    uint64_t randomSeed = 0;  // 0: drawn from the runtime's random source on Awake

    // Restarts the emission clock (bursts fire again); live particles stay.
    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear();
    void Emit(int count);
    // Advances by dt seconds as the frame would.
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }  // seconds into the current cycle
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~ParticleSystem() override;

private:
    void EmitOne();
    void EmitOver(float from, float to);  // bursts due in [from, to) of the cycle
    float Pick(const RandomRange& r);
    std::vector<Particle> particles_;
    std::mt19937 rng_{1u};
    bool seeded_ = false;
    bool playing_ = false, emitting_ = false;
    float time_ = 0.f;
    float rateCarry_ = 0.f;
};

}  // namespace Engine
