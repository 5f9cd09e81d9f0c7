#pragma once
#include <optional>
#include <random>
#include <string>
#include <vector>
#include "engine/core/Core.hpp"
#include "game/items/EnumDoorNumType.hpp"

namespace Wyrmpath {
class LevelItem;
class NumWallItem;
}

namespace Wyrmpath::Content {

class DangerZone;

// Plays a level like a sensible player: starts the run, takes the wall of each group that
// leaves the snake longest (skipping a lone wall that would shorten it), steers clear of the
// marked danger zones of hazards, and leaves the finish to the scripted motions. It steers
// only through the snake's joystick value.
class AutoPlayer : public Engine::Component {
public:
    // How the run is steered: the bot above, or a simple strategy that ignores the level
    // (the stick held in the middle, fully left or fully right, or weaving at random towards
    // spots across the track, changed at seeded distances along it so any frame rate weaves the same).
    enum class Strategy { Bot, Straight, Left, Right, Weave };
    Strategy strategy = Strategy::Bot;
    uint32_t weaveSeed = 0;
    // "bot", "straight", "left", "right" or "weave:SEED"; none for anything else.
    static std::optional<std::pair<Strategy, uint32_t>> ParseStrategy(const std::string& text);
    std::string strategyName() const;

    // Closest calls of the run so far while playing: the smallest gap between the head and a
    // hazard's marked zone it passed beside (negative: it ran inside one), and the least length
    // above the four-segment floor right after losing some.
    std::optional<float> closestHazard() const { return closestHazard_; }
    std::optional<long long> lowestMargin() const { return lowestMargin_; }

    // How far ahead walls and hazards are considered.
    float wallLookAhead = 22.f;
    float hazardLookAhead = 5.f;
    // It looks and steers once per physics step, where the snake moves, so its hand is the
    // same at every frame rate.
    void FixedUpdate() override;

    // The length a wall operation leaves a snake of length `length` with.
    static long long LengthAfter(EnumDoorNumType op, int num, long long length);

    float targetX() const { return targetX_; }

private:
    // The level's walls and marked hazards, in hierarchy order; gathered again only after the
    // scene's structure changed, so the pointers are good while the version holds.
    struct Hazard {
        LevelItem* item;
        DangerZone* zone;
    };
    void Gather();
    uint64_t gatheredAt_ = 0;
    const Engine::Component* gatheredFor_ = nullptr;
    bool hasItems_ = false;
    std::vector<NumWallItem*> walls_;
    std::vector<Hazard> hazards_;

    void Watch(const Engine::Vector3& head, long long length);
    float Weave(const Engine::Vector3& head);
    float targetX_ = 0.f;
    std::optional<float> closestHazard_;
    std::optional<long long> lowestMargin_;
    long long lastLength_ = -1;
    std::mt19937 weave_;
    bool weaveReady_ = false;
    float weaveUntilZ_ = -1e9f, weaveValue_ = 0.f;
};

}  // namespace Wyrmpath::Content
