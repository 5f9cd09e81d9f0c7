#include "content/PopupArt.hpp"
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "content/UiKit.hpp"
#include "engine/core/RuntimeLocal.hpp"
#include "engine/render/DistancePainter.hpp"

namespace Wyrmpath::Content::PopupArt {
using namespace Engine;
using Ui = UiKit::Ui;

namespace {

using V2 = glm::vec2;
using Sdf = std::function<float(V2)>;  // signed distance in pixels, negative inside; y up

struct Layer {
    Sdf sdf;
    Color color;
};

float Box(V2 p, V2 centre, V2 half, float r) {
    V2 q = glm::abs(p - centre) - half + V2(r);
    return glm::length(glm::max(q, V2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - r;
}
float Disc(V2 p, V2 centre, float r) { return glm::length(p - centre) - r; }
float Star(V2 p, V2 centre, float r, float inner) {
    p -= centre;
    const V2 k1(0.809016994f, -0.587785252f), k2(-k1.x, k1.y);
    p.x = std::fabs(p.x);
    p -= 2.f * std::max(glm::dot(k1, p), 0.f) * k1;
    p -= 2.f * std::max(glm::dot(k2, p), 0.f) * k2;
    p.x = std::fabs(p.x);
    p.y -= r;
    V2 ba = inner * V2(-k1.y, k1.x) - V2(0.f, 1.f);
    float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.f, r);
    float s = p.y * ba.x - p.x * ba.y;
    return glm::length(p - ba * h) * (s < 0.f ? -1.f : 1.f);
}
// A play triangle pointing right, centred, of the given half height.
float Play(V2 p, V2 centre, float half) {
    p -= centre;
    p.x += half * 0.25f;
    const V2 n1 = glm::normalize(V2(0.5f, 0.866f)), n2 = glm::normalize(V2(0.5f, -0.866f));
    float d = std::max({-p.x - half * 0.6f, glm::dot(p, n1) - half * 0.45f, glm::dot(p, n2) - half * 0.45f});
    return d;
}

// Painted by the engine's distance painter; the shapes here take points as vectors.
std::shared_ptr<Sprite> Paint(const std::string& name, int w, int h, const std::vector<Layer>& layers) {
    std::vector<DistancePainter::Layer> painted;
    painted.reserve(layers.size());
    for (const Layer& l : layers) painted.push_back({[sdf = l.sdf](float x, float y) { return sdf(V2(x, y)); }, l.color});
    return DistancePainter::Paint(name, w, h, std::move(painted));
}

// Pictures belong to the runtime that asked for them.
RuntimeLocal<std::map<std::string, std::shared_ptr<Sprite>>> cache;

std::shared_ptr<Sprite> Cached(const std::string& key, const std::function<std::shared_ptr<Sprite>()>& make) {
    auto& s = (*cache)[key];
    if (!s) s = make();
    return s;
}

}  // namespace

std::shared_ptr<Sprite> CardBack() {
    return Cached("CardBack", [] {
        const int w = 290, h = 400;
        const V2 c(w * 0.5f, h * 0.5f);
        return Paint(
            "CardBack", w, h,
            {{[=](V2 p) { return Box(p, c - V2(0, 4), V2(w * 0.5f - 4, h * 0.5f - 8), 38.f); }, Color::Hex(0x4A2FC0)},
             {[=](V2 p) { return Box(p, c + V2(0, 4), V2(w * 0.5f - 4, h * 0.5f - 8), 38.f); }, Color::Hex(0x7A5CFF)},
             {[=](V2 p) { return std::fabs(Box(p, c + V2(0, 4), V2(w * 0.5f - 26, h * 0.5f - 30), 24.f)) - 4.f; },
              Color(1.f, 1.f, 1.f, 0.45f)},
             {[=](V2 p) { return Disc(p, c + V2(0, 56), 80.f); }, Color::Hex(0x9F87FF)},
             {[=](V2 p) { return Star(p, c + V2(0, 52), 60.f, 0.45f); }, Ui::kGold}});
    });
}

std::shared_ptr<Sprite> CardOpened() {
    return Cached("CardOpened", [] {
        const int w = 290, h = 400;
        const V2 c(w * 0.5f, h * 0.5f);
        return Paint("CardOpened", w, h,
                     {{[=](V2 p) { return Box(p, c, V2(w * 0.5f - 4, h * 0.5f - 4), 38.f); },
                       Color(1.f, 0.98f, 0.9f, 0.18f)},
                      {[=](V2 p) { return std::fabs(Box(p, c, V2(w * 0.5f - 14, h * 0.5f - 14), 30.f)) - 3.f; },
                       Color::Hex(0xFFD66B)}});
    });
}

std::shared_ptr<Sprite> FreeBadge() {
    return Cached("FreeBadge", [] {
        const int s = 150;
        const V2 c(s * 0.5f);
        return Paint("FreeBadge", s, s,
                     {{[=](V2 p) { return Disc(p, c, s * 0.5f - 2); }, Ui::kWhite},
                      {[=](V2 p) { return Disc(p, c, s * 0.5f - 10); }, Color::Hex(0x27C964)},
                      {[=](V2 p) { return Star(p, c - V2(0, 4), 44.f, 0.45f); }, Ui::kWhite}});
    });
}

std::shared_ptr<Sprite> VideoBadge(int s) {
    return Cached("VideoBadge" + std::to_string(s), [s] {
        const V2 c(s * 0.5f);
        const float k = s / 150.f;
        return Paint("VideoBadge", s, s,
                     {{[=](V2 p) { return Disc(p, c, s * 0.5f - 2); }, Ui::kWhite},
                      {[=](V2 p) { return Disc(p, c, s * 0.5f - 10 * k); }, Color::Hex(0xFF8A1B)},
                      {[=](V2 p) { return Box(p, c, V2(40 * k, 28 * k), 8 * k); }, Ui::kWhite},
                      {[=](V2 p) { return Play(p, c + V2(4 * k, 0), 36.f * k); }, Color::Hex(0xFF8A1B)}});
    });
}

namespace {
std::vector<Layer> ChestBody(int w, int h, float lidLift) {
    const float cx = w * 0.5f;
    const float bodyTop = h * 0.55f;
    std::vector<Layer> l;
    l.push_back({[=](V2 p) { return Box(p, V2(cx, bodyTop * 0.5f + 2), V2(w * 0.5f - 8, bodyTop * 0.5f - 2), 18.f); },
                 Color::Hex(0xA4512A)});
    l.push_back({[=](V2 p) { return Box(p, V2(cx, bodyTop * 0.5f + 8), V2(w * 0.5f - 18, bodyTop * 0.5f - 14), 12.f); },
                 Color::Hex(0xD4743A)});
    // Lid: closed sits on the body, open stands lifted and narrower behind the coins.
    const float lidH = h * 0.28f;
    const float lidY = bodyTop + lidH * 0.5f + lidLift;
    const float lidHalfW = lidLift > 0 ? w * 0.5f - 24 : w * 0.5f - 4;
    l.push_back({[=](V2 p) { return Box(p, V2(cx, lidY), V2(lidHalfW, lidH * 0.5f), 22.f); }, Color::Hex(0xA4512A)});
    l.push_back({[=](V2 p) { return Box(p, V2(cx, lidY + 4), V2(lidHalfW - 10, lidH * 0.5f - 12), 14.f); },
                 Color::Hex(0xE98A4A)});
    // Gold bands.
    l.push_back({[=](V2 p) { return Box(p, V2(cx, bodyTop), V2(w * 0.5f - 6, 9.f), 4.f); }, Ui::kGoldEdge});
    l.push_back({[=](V2 p) { return Box(p, V2(cx, bodyTop * 0.5f), V2(16.f, bodyTop * 0.5f - 4), 4.f); }, Ui::kGold});
    return l;
}
}  // namespace

std::shared_ptr<Sprite> ChestClosed(int w) {
    return Cached("ChestClosed" + std::to_string(w), [w] {
        const int h = static_cast<int>(w * 0.85f);
        auto l = ChestBody(w, h, 0.f);
        const V2 lock(w * 0.5f, h * 0.55f);
        l.push_back({[=](V2 p) { return Box(p, lock, V2(26.f, 30.f), 10.f); }, Ui::kGoldEdge});
        l.push_back({[=](V2 p) { return Box(p, lock + V2(0, 2), V2(19.f, 22.f), 7.f); }, Ui::kGold});
        l.push_back({[=](V2 p) { return Disc(p, lock + V2(0, 4), 6.f); }, Color::Hex(0x7A3A10)});
        return Paint("ChestClosed", w, h, l);
    });
}

std::shared_ptr<Sprite> ChestOpen(int w) {
    return Cached("ChestOpen" + std::to_string(w), [w] {
        const int h = static_cast<int>(w * 0.85f);
        auto l = ChestBody(w, h, h * 0.12f);
        // A heap of coins spilling over the rim.
        const float rim = h * 0.55f;
        const float coins[][3] = {{0.30f, 0.02f, 0.13f}, {0.50f, 0.06f, 0.14f}, {0.70f, 0.02f, 0.13f},
                                  {0.40f, 0.11f, 0.12f}, {0.60f, 0.11f, 0.12f}, {0.50f, 0.17f, 0.11f}};
        for (auto& k : coins) {
            V2 c(w * k[0], rim + h * k[1]);
            float r = w * k[2] * 0.8f;
            l.push_back({[=](V2 p) { return Disc(p, c, r); }, Ui::kGoldEdge});
            l.push_back({[=](V2 p) { return Disc(p, c + V2(0, 2), r - 4); }, Ui::kGold});
            l.push_back({[=](V2 p) { return std::fabs(Disc(p, c + V2(0, 2), r * 0.55f)) - 2.f; }, Ui::kGoldEdge});
        }
        return Paint("ChestOpen", w, h, l);
    });
}

std::shared_ptr<Sprite> Gift() {
    return Cached("Gift", [] {
        const int s = 150;
        const float cx = s * 0.5f;
        return Paint("Gift", s, s,
                     {{[=](V2 p) { return Box(p, V2(cx, 50), V2(52, 42), 12.f); }, Color::Hex(0xE8384F)},
                      {[=](V2 p) { return Box(p, V2(cx, 98), V2(62, 16), 10.f); }, Color::Hex(0xFF5F6E)},
                      {[=](V2 p) { return Box(p, V2(cx, 70), V2(12, 60), 4.f); }, Ui::kGold},
                      {[=](V2 p) { return std::fabs(Disc(p, V2(cx - 22, 124), 16.f)) - 6.f; }, Ui::kGold},
                      {[=](V2 p) { return std::fabs(Disc(p, V2(cx + 22, 124), 16.f)) - 6.f; }, Ui::kGold}});
    });
}

std::shared_ptr<Sprite> Burst() {
    return Cached("Burst", [] {
        const int s = 360;
        const V2 c(s * 0.5f);
        return Paint("Burst", s, s,
                     {{[=](V2 p) { return Disc(p, c, s * 0.36f); }, Color(1.f, 0.95f, 0.6f, 0.35f)},
                      {[=](V2 p) { return Star(p, c, s * 0.48f, 0.25f); }, Color(1.f, 0.9f, 0.45f, 0.55f)}});
    });
}

std::shared_ptr<Sprite> Coin(int s) {
    return Cached("Coin" + std::to_string(s), [s] {
        // The one coin of the game: a gold face over its darker edge (its thickness, below), a
        // shade on the lower right, a raised ring and star, a glint on the upper left.
        const float r = s * 0.46f;
        const V2 c(s * 0.5f, s * 0.53f);
        const V2 down(0.f, -s * 0.06f);
        const Color shade(Ui::kGoldEdge.r, Ui::kGoldEdge.g, Ui::kGoldEdge.b, 0.55f);
        return Paint("Coin", s, s,
                     {{[=](V2 p) { return Disc(p, c + down, r); }, Color::Hex(0xC77A00)},
                      {[=](V2 p) { return Disc(p, c, r); }, Ui::kGold},
                      {[=](V2 p) { return std::max(Disc(p, c, r), -Disc(p, c + V2(-s * 0.07f, s * 0.07f), r)); }, shade},
                      {[=](V2 p) { return std::fabs(Disc(p, c, r * 0.66f)) - s * 0.03f; }, Ui::kGoldEdge},
                      {[=](V2 p) { return Star(p, c, r * 0.38f, 0.45f); }, Ui::kGoldEdge},
                      {[=](V2 p) { return Disc(p, c + V2(-r * 0.42f, r * 0.44f), r * 0.15f); },
                       Color(1.f, 1.f, 0.92f, 0.75f)}});
    });
}

}  // namespace Wyrmpath::Content::PopupArt
