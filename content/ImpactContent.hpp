#pragma once
#include <utility>
// The game's impact moments: a tower's pieces flung ahead, the cut tail scattering with a flash,
// the pop and pulse of a wall, the reached pad lit at the end of the dive, and the win confetti.
// All of it is presentation: no rule reads it, and it draws nothing from the level's random source.
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/mesh/Mesh.hpp"
#include "engine/render/Material.hpp"

namespace Engine {
class MeshRenderer;
}
namespace Wyrmpath {
class SnakeFracture;
}

namespace Wyrmpath::Content {

// Pieces thrown from a cut, with a flight of their own: gravity, a bounce on the deck while over
// the track, then they shrink away and the object goes. Stepped at a fixed rate on game time, so
// a burst flies the same at any frame rate. Pieces meet no collider: nothing in the level can
// trip over them.
class Debris : public Engine::Component {
public:
    static constexpr float kStep = 1.f / 120.f;
    float lifetime = 1.6f;  // seconds; the last quarter shrinks
    float deckY = 0.f;      // the deck's top while |x| is within deckHalfWidth
    float deckHalfWidth = 3.5f;
    float bounce = 0.4f;  // of the vertical speed kept at a bounce

    struct Piece {
        Engine::Ref<Engine::Transform> transform;
        Engine::Vector3 position{0.f}, velocity{0.f};
        Engine::Vector3 euler{0.f}, spin{0.f};  // degrees, degrees per second
        float size = 0.3f;                      // radius, for the bounce
        Engine::Vector3 scale{1.f};
    };

    void Add(const std::shared_ptr<Engine::Mesh>& mesh, const std::shared_ptr<Engine::Material>& material,
             const Engine::Vector3& position, const Engine::Vector3& velocity, const Engine::Vector3& spin, float size);
    void Update() override;

    const std::vector<Piece>& pieces() const { return pieces_; }
    float age() const { return static_cast<float>(age_); }

private:
    void Step();
    void Place();
    std::vector<Piece> pieces_;
    double age_ = 0.0;
    int steps_ = 0;
};

// Destroys its object once it has lived `seconds` of game time.
class TimedLife : public Engine::Component {
public:
    float seconds = 1.f;
    void Update() override;

private:
    float age_ = 0.f;
};

// A label that pops out, rises and fades: the "+5" over a wall that acted. Placement is a
// function of its age alone, so it looks the same at any frame rate.
class FloatingPop : public Engine::Component {
public:
    float duration = 0.9f;
    float rise = 2.2f;        // units over the duration
    float peakScale = 1.35f;  // overshoot of the pop, then 1
    bool stay = false;        // pops and holds (the reached pad's label) instead of rising away
    void Start() override;
    void Update() override;
    float age() const { return age_; }

private:
    float age_ = 0.f;
    Engine::Vector3 base_{0.f};
    Engine::Color fill_, outline_;
};

// A squash-and-stretch wobble of its object's scale around the scale it had when played.
class SquashPulse : public Engine::Component {
public:
    float duration = 0.45f;
    float frequency = 5.f;  // wobbles per second
    void Play(float strength);
    void Update() override;
    bool playing() const { return playing_; }

private:
    Engine::Vector3 base_{1.f};
    float age_ = 0.f, strength_ = 0.f;
    bool playing_ = false;
};

// On the snake's head: a blade or hammer cutting the body throws the cut pieces off in the
// skin's colours with a flash at the cut; a death bursts the whole snake the same way and hides
// it until the state leaves Fail.
class CutShow : public Engine::Component {
public:
    std::shared_ptr<Engine::Mesh> pieceMesh;  // a unit sphere
    void Start() override;
    void LateUpdate() override;
    int bursts() const { return bursts_; }

private:
    void OnCut(int pieceId);
    void Scatter(const std::vector<Engine::Vector3>& points, const Engine::Vector3& cutAt, float flash);
    void SetSnakeShown(bool shown);
    std::vector<Engine::Ref<Engine::MeshRenderer>> hidden_;
    std::shared_ptr<Engine::Material> BodyMaterial() const;
    Engine::Subscription subscription_;
    int lastState_ = -1;
    bool cutThisFrame_ = false;
    int bursts_ = 0;
};

// The finish area's show. At a shaft: the pads' lights run down the shaft while the snake
// waits at the edge and dives, and the pad it comes to rest at lights up gold with the amount the
// win pays rising from it. At a finish tower: as the tower's shell bursts, a golden core rises
// under the crown, so the snake comes to rest against it, and the amount pops over its head.
class PadHighlight : public Engine::Component {
public:
    void LateUpdate() override;
    // The pad lit now (null when none).
    Engine::GameObject* litPad() const { return lit_.get(); }
    // Seconds of the core's rise.
    static constexpr float kRise = 0.35f;

private:
    void Light(Engine::GameObject* pad, int paid);
    void Pop(const Engine::Vector3& at, int paid, const Engine::Vector3& towards);
    void RunLights(Engine::Transform* column, float t);
    void Restore();
    Engine::Ref<Engine::GameObject> lit_, label_, core_;
    std::shared_ptr<Engine::Material> original_, glow_;
    // Each pad's plate with its own material while the lights run, and the one it had.
    std::vector<std::pair<Engine::Ref<Engine::MeshRenderer>, std::shared_ptr<Engine::Material>>> running_;
    bool shown_ = false;
    float showAge_ = 0.f, coreAge_ = -1.f;
};

// The win confetti: paper pieces in depth in front of the finish camera, falling, swaying and
// tumbling so their faces catch the light. Motion is a function of the time since shown.
class ConfettiShower : public Engine::Component {
public:
    struct Flake {
        Engine::Ref<Engine::Transform> transform;
        Engine::Vector3 start{0.f}, spin{0.f}, phase{0.f};
        float fall = 1.5f, sway = 0.4f;
    };
    float span = 11.f;  // fall height before a flake comes round again at the top
    void Build(int count, const std::vector<std::shared_ptr<Engine::Material>>& colours);
    void OnEnable() override;
    void Update() override;
    const std::vector<Flake>& flakes() const { return flakes_; }

private:
    void Place();
    std::vector<Flake> flakes_;
    float age_ = 0.f;
};

// A short white-gold flash with sparks at a world point (a cut, a hit).
void PlayFlash(const Engine::Vector3& at, float scale = 1.f);
// Throws a broken tower's pieces forward and out, away from the chase camera, shakes the view,
// and lets the pieces sink away a few seconds after they have landed.
void BurstTowerFragments(SnakeFracture& fracture);

}  // namespace Wyrmpath::Content
