#include "content/SnakeBodyContent.hpp"
#include <cmath>
#include "content/Palette.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
constexpr float kTau = 6.28318530718f;

// Radius along the segment; flat at both ends so neighbouring copies share their normals.
float Radius(float x) { return kBodyRadius * (kBodyWaist + (1.f - kBodyWaist) * 0.5f * (1.f - std::cos(kTau * x))); }
float RadiusSlope(float x) { return kBodyRadius * (1.f - kBodyWaist) * 0.5f * kTau * std::sin(kTau * x); }
}  // namespace

std::shared_ptr<Mesh> MakeBodySegmentMesh(int rings, int sides) {
    rings = std::max(rings, 2);
    sides = std::max(sides, 3);
    auto m = std::make_shared<Mesh>("SnakeBody");
    const int perRing = sides + 1;  // the seam vertex twice, for its two texture coordinates
    for (int i = 0; i < rings; ++i) {
        const float x = float(i) / float(rings - 1);
        const float r = Radius(x);
        const float slope = RadiusSlope(x);
        for (int j = 0; j < perRing; ++j) {
            const float a = kTau * float(j) / float(sides);
            const float c = std::cos(a), s = std::sin(a);
            m->vertices.push_back({x, r * c, r * s});
            m->normals.push_back(Normalized(Vector3(-slope, c, s)));
            m->uv.push_back({x, float(j) / float(sides)});
        }
    }
    // Front faces turn their normal's way (the engine's outside winding).
    auto& tris = m->submeshes.emplace_back();
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            uint32_t a = uint32_t(i * perRing + j), b = a + uint32_t(perRing), c = b + 1, d = a + 1;
            const Vector3 n = glm::cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
            if (glm::dot(n, m->normals[a] + m->normals[c]) > 0.f)
                tris.insert(tris.end(), {a, b, c, a, c, d});
            else
                tris.insert(tris.end(), {a, c, b, a, d, c});
        }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> MakeBodyHullMesh(int rings, int sides) {
    auto m = std::make_shared<Mesh>("SnakeBodyHull");
    rings = std::max(rings, 2);
    sides = std::max(sides, 3);
    // The widest radius on every ring: the hull is a little fuller than the waists, never thinner.
    const float r = Radius(0.5f);
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            const float x = float(i) / float(rings - 1);
            const float a = kTau * float(j) / float(sides);
            m->vertices.push_back({x, r * std::cos(a), r * std::sin(a)});
        }
    m->MarkChanged();
    return m;
}

void RegisterSnakeBodyContent(Runtime& rt) {
    auto& res = rt.resources();
    res.Register<Mesh>(kBodyMeshPath, MakeBodySegmentMesh());
    res.Register<Mesh>(kBodyHullPath, MakeBodyHullMesh());
    res.Register<Material>(kBodyMaterialPath, PaletteMaterial("SnakeBody", Palette::kSnakeBody));
    res.Register<Material>(kFractureInsidePath,
                           std::make_shared<Material>("FractureInside", Color(0.93f, 0.86f, 0.70f, 1.f)));
}

}  // namespace Wyrmpath::Content
