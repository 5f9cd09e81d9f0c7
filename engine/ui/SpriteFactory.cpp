#include "engine/ui/SpriteFactory.hpp"
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>
#include "engine/core/RuntimeLocal.hpp"
#include "engine/render/DistancePainter.hpp"

namespace Engine {

namespace {
using V2 = Vector2;

float RoundBox(V2 p, V2 half, float r) {
    r = std::min(r, std::min(half.x, half.y));
    V2 q = glm::abs(p) - (half - V2(r));
    return glm::length(glm::max(q, V2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}

float Segment(V2 p, V2 a, V2 b, float r) {
    V2 pa = p - a, ba = b - a;
    float h = Mathf::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * h) - r;
}

float Triangle(V2 p, V2 p0, V2 p1, V2 p2) {
    V2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    V2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    V2 pq0 = v0 - e0 * Mathf::Clamp01(glm::dot(v0, e0) / glm::dot(e0, e0));
    V2 pq1 = v1 - e1 * Mathf::Clamp01(glm::dot(v1, e1) / glm::dot(e1, e1));
    V2 pq2 = v2 - e2 * Mathf::Clamp01(glm::dot(v2, e2) / glm::dot(e2, e2));
    float s = e0.x * e2.y - e0.y * e2.x > 0.f ? 1.f : -1.f;
    V2 d = glm::min(glm::min(V2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                             V2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                    V2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y > 0.f ? 1.f : -1.f);
}

float Star5(V2 p, float r, float rf) {
    const V2 k1(0.809016994375f, -0.587785252292f);
    const V2 k2(-k1.x, k1.y);
    p.x = std::fabs(p.x);
    p -= 2.f * std::max(glm::dot(k1, p), 0.f) * k1;
    p -= 2.f * std::max(glm::dot(k2, p), 0.f) * k2;
    p.x = std::fabs(p.x);
    p.y -= r;
    V2 ba = rf * V2(-k1.y, k1.x) - V2(0.f, 1.f);
    float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.f, r);
    return glm::length(p - ba * h) * ((p.y * ba.x - p.x * ba.y) > 0.f ? 1.f : -1.f);
}

// Icons are designed in -1..1 (y up); the result is in the same units.
float IconDistance(SpriteFactory::IconKind kind, V2 p) {
    using K = SpriteFactory::IconKind;
    switch (kind) {
        case K::Gear: {
            float a = std::atan2(p.y, p.x);
            float tooth = Mathf::Clamp01(std::cos(a * 8.f) * 2.5f + 0.5f);
            float body = glm::length(p) - (0.66f + 0.24f * tooth);
            return std::max(body, -(glm::length(p) - 0.3f));
        }
        case K::Coin: {
            float disc = glm::length(p) - 0.95f;
            float groove = std::fabs(glm::length(p) - 0.72f) - 0.05f;
            return std::max(disc, -groove);
        }
        case K::Star: return Star5(p + V2(0.f, 0.08f), 0.98f, 0.45f);
        case K::Lock: {
            float body = RoundBox(p - V2(0.f, -0.3f), {0.66f, 0.5f}, 0.14f);
            float arc = std::fabs(glm::length(p - V2(0.f, 0.28f)) - 0.38f) - 0.08f;
            if (p.y < 0.28f)
                arc = std::min(Segment(p, {-0.38f, 0.28f}, {-0.38f, 0.f}, 0.08f),
                               Segment(p, {0.38f, 0.28f}, {0.38f, 0.f}, 0.08f));
            float hole = std::min(glm::length(p - V2(0.f, -0.22f)) - 0.12f,
                                  Segment(p, {0.f, -0.22f}, {0.f, -0.5f}, 0.05f));
            return std::max(std::min(body, arc), -hole);
        }
        case K::Close:
            return std::min(Segment(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.15f),
                            Segment(p, {-0.62f, 0.62f}, {0.62f, -0.62f}, 0.15f));
        case K::Play: return Triangle(p, {-0.5f, -0.72f}, {0.78f, 0.f}, {-0.5f, 0.72f}) - 0.06f;
        case K::Check:
            return std::min(Segment(p, {-0.66f, 0.02f}, {-0.2f, -0.46f}, 0.14f),
                            Segment(p, {-0.2f, -0.46f}, {0.68f, 0.52f}, 0.14f));
        case K::Arrow:
            return std::min({Segment(p, {-0.72f, 0.f}, {0.62f, 0.f}, 0.13f),
                             Segment(p, {0.68f, 0.f}, {0.18f, 0.5f}, 0.13f),
                             Segment(p, {0.68f, 0.f}, {0.18f, -0.5f}, 0.13f)});
        case K::Wheel: {
            float len = glm::length(p - V2(0.f, -0.08f));
            V2 q = p - V2(0.f, -0.08f);
            float a = std::atan2(q.y, q.x) + 3.14159265f / 8.f;
            // Every other sector filled; len * sin(4a) / 4 is the distance to the sector's sides.
            float sectors = std::max(len - 0.62f, -len * std::sin(4.f * a) * 0.25f);
            float rim = std::fabs(len - 0.8f) - 0.09f;
            float hub = len - 0.17f;
            float pointer = Triangle(p, {-0.2f, 0.98f}, {0.2f, 0.98f}, {0.f, 0.6f}) - 0.04f;
            return std::min({sectors, rim, hub, pointer});
        }
        case K::Calendar: {
            float page = RoundBox(p - V2(0.f, -0.1f), {0.82f, 0.76f}, 0.18f);
            float inside = RoundBox(p - V2(0.f, -0.24f), {0.64f, 0.5f}, 0.08f);
            float rings = std::min(Segment(p, {-0.42f, 0.62f}, {-0.42f, 0.94f}, 0.1f),
                                   Segment(p, {0.42f, 0.62f}, {0.42f, 0.94f}, 0.1f));
            float check = std::min(Segment(p, {-0.36f, -0.22f}, {-0.1f, -0.46f}, 0.1f),
                                   Segment(p, {-0.1f, -0.46f}, {0.38f, 0.04f}, 0.1f));
            return std::min({std::max(page, -inside), rings, check});
        }
        case K::Snake: {
            // A body coiled in an S, tail at the lower left, the head raised at the upper right.
            float lower = std::fabs(glm::length(p - V2(-0.1f, -0.38f)) - 0.34f) - 0.13f;
            if (p.y > -0.38f && p.x < -0.1f) lower = 1.f;  // open the lower loop's upper left
            float upper = std::fabs(glm::length(p - V2(-0.1f, 0.3f)) - 0.34f) - 0.13f;
            if (p.y < 0.3f && p.x > -0.1f) upper = 1.f;
            float tail = Segment(p, {-0.44f, -0.38f}, {-0.7f, -0.3f}, 0.08f);
            float head = RoundBox(p - V2(0.34f, 0.56f), {0.3f, 0.22f}, 0.2f);
            float eye = glm::length(p - V2(0.42f, 0.62f)) - 0.07f;
            return std::max(std::min({lower, upper, tail, head}), -eye);
        }
    }
    return 1.f;
}

// Each runtime keeps the sprites it made; with no runtime (a tool painting one picture) nothing
// is kept.
struct SpriteCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
};
RuntimeLocal<SpriteCache> spriteCache;

std::shared_ptr<Sprite> Cached(const std::string& key, const std::function<std::shared_ptr<Sprite>()>& make) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return make();
    SpriteCache& cache = spriteCache.in(*rt);
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.sprites.find(key); it != cache.sprites.end()) return it->second;
    }
    auto s = make();
    std::lock_guard lock(cache.mutex);
    return cache.sprites.emplace(key, s).first->second;
}

std::string Key(const char* kind, std::initializer_list<float> v) {
    std::string k = kind;
    for (float f : v) k += ":" + std::to_string(f);
    return k;
}

}  // namespace

std::shared_ptr<Sprite> SpriteFactory::FromDistance(const std::string& name, int w, int h,
                                                    const std::function<float(float, float)>& sdf, Color color) {
    return DistancePainter::Paint(name, w, h, {{sdf, color}});
}

std::shared_ptr<Sprite> SpriteFactory::RoundedRect(int w, int h, float radius, float border, Color borderColor,
                                                   Color fill) {
    std::string key = Key("RoundedRect", {float(w), float(h), radius, border, borderColor.r, borderColor.g, borderColor.b,
                                          borderColor.a, fill.r, fill.g, fill.b, fill.a});
    return Cached(key, [=] {
        const V2 half(w * 0.5f, h * 0.5f);
        auto outline = [=](float x, float y) { return RoundBox(V2(x, y) - half, half, radius); };
        // The fill over the border band: the band shows where the fill, inset by it, does not.
        std::vector<DistancePainter::Layer> layers;
        if (border > 0.f) layers.push_back({outline, borderColor});
        layers.push_back({[=](float x, float y) { return outline(x, y) + border; }, fill});
        auto s = DistancePainter::Paint("RoundedRect", w, h, std::move(layers));
        float b = std::min(std::ceil(std::max(radius, border)) + 1.f, std::min(w, h) * 0.5f - 1.f);
        s->borderL = s->borderR = s->borderT = s->borderB = std::max(0.f, b);
        return s;
    });
}

std::shared_ptr<Sprite> SpriteFactory::Circle(int d) {
    return Cached(Key("Circle", {float(d)}), [=] {
        float r = d * 0.5f;
        return FromDistance("Circle", d, d, [r](float x, float y) { return glm::length(V2(x - r, y - r)) - r + 0.5f; });
    });
}

std::shared_ptr<Sprite> SpriteFactory::Ring(int d, float t) {
    return Cached(Key("Ring", {float(d), t}), [=] {
        float r = d * 0.5f;
        return FromDistance("Ring", d, d, [r, t](float x, float y) {
            return std::fabs(glm::length(V2(x - r, y - r)) - (r - t * 0.5f - 0.5f)) - t * 0.5f;
        });
    });
}

std::shared_ptr<Sprite> SpriteFactory::SoftShadow(int w, int h, float radius, float blur) {
    return Cached(Key("SoftShadow", {float(w), float(h), radius, blur}), [=] {
        int tw = w + int(std::ceil(blur * 2.f)), th = h + int(std::ceil(blur * 2.f));
        V2 centre(tw * 0.5f, th * 0.5f), half(w * 0.5f, h * 0.5f);
        // Not an edge but a falloff: a smooth step across twice the blur.
        auto s = DistancePainter::Paint("SoftShadow", tw, th, [=](float x, float y) {
            float d = RoundBox(V2(x, y) - centre, half, radius);
            float t = blur > 0.f ? Mathf::Clamp01(d / (2.f * blur) + 0.5f) : (d < 0.f ? 0.f : 1.f);
            return Color(0.f, 0.f, 0.f, 1.f - t * t * (3.f - 2.f * t));
        });
        float b = std::min(std::ceil(radius + blur * 2.f) + 1.f, std::min(tw, th) * 0.5f - 1.f);
        s->borderL = s->borderR = s->borderT = s->borderB = std::max(0.f, b);
        return s;
    });
}

const char* SpriteFactory::IconName(IconKind kind) {
    static const char* names[] = {"IconGear",  "IconCoin",  "IconStar",  "IconLock",     "IconClose", "IconPlay",
                                  "IconCheck", "IconArrow", "IconWheel", "IconCalendar", "IconSnake"};
    return names[int(kind)];
}

std::shared_ptr<Sprite> SpriteFactory::Icon(IconKind kind, int size) {
    return Cached(Key(IconName(kind), {float(size)}), [=] {
        float half = size * 0.5f;
        return FromDistance(IconName(kind), size, size, [=](float x, float y) {
            V2 p((x - half) / half, (y - half) / half);
            return IconDistance(kind, p) * half;
        });
    });
}

}  // namespace Engine
