#include "content/AutoPlayer.hpp"
#include <algorithm>
#include <cmath>
#include <map>
#include "content/ItemLooks.hpp"
#include "content/LevelContent.hpp"
#include "engine/physics/Collider.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/LevelItem.hpp"
#include "game/items/NumWallItem.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SnakeJoystick.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
// Furthest the bot takes the head's centre: a little inside the side limit.
constexpr float kEdge = kTrackHalfWidth - kHeadHalfWidth - 0.45f;
constexpr float kClearance = 0.75f;  // head radius plus a margin

// An open interval of x: IsFree lets the head's centre stand exactly on lo or hi.
struct Span {
    float lo, hi;
};

bool IsFree(float x, const std::vector<Span>& blocked) {
    if (x < -kEdge || x > kEdge) return false;
    for (const Span& s : blocked)
        if (x > s.lo && x < s.hi) return false;
    return true;
}

// Tests only the track edges and the points 0.05 outside each span, the same candidates
// NearestFree uses, so a gap narrower than 0.05 between two spans counts as none.
bool HasFree(const std::vector<Span>& blocked) {
    if (IsFree(-kEdge, blocked) || IsFree(kEdge, blocked)) return true;
    for (const Span& s : blocked)
        if (IsFree(s.lo - 0.05f, blocked) || IsFree(s.hi + 0.05f, blocked)) return true;
    return false;
}

// Free x nearest to `want` on the track, given blocked spans.
float NearestFree(float want, const std::vector<Span>& blocked) {
    auto isFree = [&](float x) { return IsFree(x, blocked); };
    if (isFree(want)) return want;
    // Stays at want when no candidate is free, so the caller then gets its own wish back. With
    // want 0 and one span from -1 to 0.5, the candidates -1.05 and 0.55 compete and 0.55 wins, if
    // both lie on the track.
    float best = want, bestD = 1e9f;
    std::vector<float> candidates = {-kEdge, kEdge};
    for (const Span& s : blocked) {
        candidates.push_back(s.lo - 0.05f);
        candidates.push_back(s.hi + 0.05f);
    }
    for (float c : candidates)
        if (isFree(c) && std::fabs(c - want) < bestD) {
            bestD = std::fabs(c - want);
            best = c;
        }
    return best;
}
}  // namespace

long long AutoPlayer::LengthAfter(EnumDoorNumType op, int num, long long length) {
    // Lengths are 32-bit in play: within that range the wall's arithmetic is exact, and a result
    // beyond it is as long as a snake gets.
    const long long l = std::clamp<long long>(length, INT32_MIN, INT32_MAX);
    return std::clamp<long long>(DoorNumResult(op, num, l), INT32_MIN, INT32_MAX);
}

std::optional<std::pair<AutoPlayer::Strategy, uint32_t>> AutoPlayer::ParseStrategy(const std::string& text) {
    if (text == "bot") return std::pair{Strategy::Bot, 0u};
    if (text == "straight") return std::pair{Strategy::Straight, 0u};
    if (text == "left") return std::pair{Strategy::Left, 0u};
    if (text == "right") return std::pair{Strategy::Right, 0u};
    if (text.rfind("weave:", 0) == 0 && text.size() > 6 && text.size() <= 15) {
        uint32_t seed = 0;
        for (char c : text.substr(6)) {
            if (c < '0' || c > '9') return std::nullopt;
            seed = seed * 10 + static_cast<uint32_t>(c - '0');
        }
        return std::pair{Strategy::Weave, seed};
    }
    return std::nullopt;
}

std::string AutoPlayer::strategyName() const {
    switch (strategy) {
        case Strategy::Bot: return "bot";
        case Strategy::Straight: return "straight";
        case Strategy::Left: return "left";
        case Strategy::Right: return "right";
        case Strategy::Weave: return "weave:" + std::to_string(weaveSeed);
    }
    return "bot";
}

float AutoPlayer::Weave(const Vector3& head) {
    if (!weaveReady_) {
        weave_.seed(weaveSeed);
        weaveReady_ = true;
    }
    // Each stretch of 3 to 10 units heads for one spot picked anywhere across the track, like a
    // player who drifts and corrects. Steering to a spot, not holding a stick value, keeps the
    // weave spread over the whole width: a held value runs the head into a side and keeps it there.
    while (head.z >= weaveUntilZ_) {
        const float start = std::max(weaveUntilZ_, head.z);
        weaveUntilZ_ = start + std::uniform_real_distribution<float>(3.f, 10.f)(weave_);
        weaveValue_ = std::uniform_real_distribution<float>(-kEdge, kEdge)(weave_);
    }
    const float dx = weaveValue_ - head.x;
    return std::fabs(dx) < 0.05f ? 0.f : std::clamp(dx * 2.5f, -1.f, 1.f);
}

void AutoPlayer::Gather() {
    LevelManager* lm = LevelManager::Instance();
    const Component* level = lm ? lm->LevelController.get() : nullptr;
    const uint64_t version = gameObject()->scene()->structureVersion();
    if (version == gatheredAt_ && level == gatheredFor_) return;
    gatheredAt_ = version;
    gatheredFor_ = level;
    walls_.clear();
    hazards_.clear();
    Transform* items = level ? level->transform()->Find("Items") : nullptr;
    hasItems_ = items != nullptr;
    if (!items) return;
    walls_ = items->gameObject()->GetComponentsInChildren<NumWallItem>();
    for (LevelItem* item : items->gameObject()->GetComponentsInChildren<LevelItem>())
        if (auto* zone = item->GetComponent<DangerZone>()) hazards_.push_back({item, zone});
}

void AutoPlayer::Watch(const Vector3& head, long long length) {
    // Only a loss of length (a tower, a wall, a cut) comes closer to the floor than the start.
    const long long margin = length - 4;
    if (lastLength_ >= 0 && length < lastLength_ && (!lowestMargin_ || margin < *lowestMargin_)) lowestMargin_ = margin;
    lastLength_ = length;
    Gather();
    if (!hasItems_) return;
    constexpr float kHeadRadius = 0.45f;
    for (const Hazard& h : hazards_) {
        LevelItem* item = h.item;
        DangerZone* zone = h.zone;
        const Vector3 p = item->transform()->position();
        if (head.z < p.z + zone->minZ - kHeadRadius || head.z > p.z + zone->maxZ + kHeadRadius) continue;
        const float lo = p.x + zone->minX, hi = p.x + zone->maxX;
        const float gap = (head.x < lo   ? lo - head.x
                           : head.x > hi ? head.x - hi
                                         : -std::min(head.x - lo, hi - head.x)) -
                          kHeadRadius;
        if (!closestHazard_ || gap < *closestHazard_) closestHazard_ = gap;
    }
}

void AutoPlayer::FixedUpdate() {
    SnakeJoystick& stick = SnakeJoystick::Shared();
    const EnumGameState state = GameManager::GameState;
    if (state == EnumGameState::LoadedLevel) {
        stick.Set(0.f, 0.6f);
        if (auto* gm = GameManager::Instance()) gm->ChangeGameProcedure(EnumGameState::Playing);
        return;
    }
    LevelManager* lm = LevelManager::Instance();
    PlayerController* pc = lm ? lm->PlayerController.get() : nullptr;
    if (state != EnumGameState::Playing || !pc || !lm->LevelController) {
        stick.Set(0.f, state == EnumGameState::Playing ? 0.6f : 0.f);
        return;
    }
    const Vector3 head = pc->transform()->position();
    const long long length = pc->GetLength();
    Watch(head, length);
    switch (strategy) {
        case Strategy::Bot: break;
        case Strategy::Straight: stick.Set(0.f, 0.6f); return;
        case Strategy::Left: stick.Set(-1.f, 0.6f); return;
        case Strategy::Right: stick.Set(1.f, 0.6f); return;
        case Strategy::Weave: stick.Set(Weave(head), 0.6f); return;
    }
    Gather();

    // The nearest group of walls ahead that can still act, and the best wall in it.
    std::map<int, std::vector<NumWallItem*>> groups;
    float groupZ = 1e9f;
    int nearest = -1;
    std::vector<Span> blocked;
    std::vector<std::pair<float, Span>> hazards;  // by where their zone begins
    if (hasItems_) {
        for (NumWallItem* w : walls_) {
            const float z = w->transform()->position().z;
            if (w->_isTrigger || z < head.z - 0.3f || z > head.z + wallLookAhead) continue;
            if (pc->NumWallRandomId() == w->_randomId) continue;
            groups[w->_randomId].push_back(w);
            if (z < groupZ) {
                groupZ = z;
                nearest = w->_randomId;
            }
        }
        for (const Hazard& h : hazards_) {
            LevelItem* item = h.item;
            DangerZone* zone = h.zone;
            const Vector3 p = item->transform()->position();
            if (p.z + zone->maxZ < head.z - 0.6f || p.z + zone->minZ > head.z + hazardLookAhead) continue;
            hazards.push_back({p.z + zone->minZ, {p.x + zone->minX - kClearance, p.x + zone->maxX + kClearance}});
        }
    }
    float want = targetX_;
    if (nearest >= 0) {
        const auto& walls = groups[nearest];
        NumWallItem* best = nullptr;
        long long bestLen = 0;
        for (NumWallItem* w : walls) {
            const long long after = LengthAfter(w->DoorNumType, w->Num, length);
            if (!best || after > bestLen) {
                best = w;
                bestLen = after;
            }
        }
        // A lone wall that would shorten the snake is passed by.
        const bool skip = walls.size() == 1 && bestLen <= length;
        auto span = [](NumWallItem* w) {
            auto* c = w->GetComponent<Collider>();
            Bounds b = c ? c->bounds() : Bounds{w->transform()->position(), Vector3(0.5f)};
            return Span{b.min().x, b.max().x};
        };
        if (skip) {
            Span s = span(best);
            blocked.push_back({s.lo - kClearance, s.hi + kClearance});
            want = NearestFree(head.x, blocked);
        } else {
            Span s = span(best);
            // Aim inside the wall, clear of its posts.
            want = std::clamp(best->transform()->position().x, s.lo + 0.5f, s.hi - 0.5f);
            for (NumWallItem* w : walls)
                if (w != best && groupZ - head.z < 4.f) {
                    Span o = span(w);
                    blocked.push_back({o.lo - 0.1f, o.hi + 0.1f});
                }
        }
    }
    // Nearer hazards first; one that would leave no gap with the nearer ones waits its turn.
    std::sort(hazards.begin(), hazards.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [z, span] : hazards) {
        blocked.push_back(span);
        if (!HasFree(blocked)) {
            blocked.pop_back();
            break;
        }
    }
    targetX_ = NearestFree(std::clamp(want, -kEdge, kEdge), blocked);
    const float dx = targetX_ - head.x;
    const float h = std::fabs(dx) < 0.05f ? 0.f : std::clamp(dx * 2.5f, -1.f, 1.f);
    stick.Set(h, 0.6f);
}

}  // namespace Wyrmpath::Content
