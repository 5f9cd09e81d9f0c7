#include <gtest/gtest.h>
#include "engine/mesh/Mesh.hpp"

using namespace Engine;

namespace {

// The renderer culls by winding, so every triangle must wind clockwise seen from where its
// normals point, or the shape shows its inside.
TEST(RoundedBox, WindsOutwardFitsItsSizeAndIsRound) {
    struct Case {
        Vector3 size;
        float radius;
        int segments;
    } cases[] = {{{1, 1, 1}, 0.2f, 4}, {{7, 0.4f, 3}, 0.5f, 3}, {{2, 2, 2}, 1.f, 6}, {{1, 2, 3}, 0.f, 2}};
    for (const auto& c : cases) {
        auto m = Mesh::RoundedBox(c.size, c.radius, c.segments);
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y << "x" << c.size.z << " r" << c.radius);
        EXPECT_TRUE(Approximately(m->bounds().size(), c.size, 1e-4f));
        ASSERT_EQ(m->normals.size(), m->vertices.size());
        auto& t = m->submeshes[0];
        ASSERT_FALSE(t.empty());
        int checked = 0;
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            Vector3 a = m->vertices[t[i]], b = m->vertices[t[i + 1]], cc = m->vertices[t[i + 2]];
            Vector3 face = glm::cross(b - a, cc - a);
            if (glm::length(face) < 1e-8f) continue;  // where a bend collapses
            Vector3 n = m->normals[t[i]] + m->normals[t[i + 1]] + m->normals[t[i + 2]];
            EXPECT_GT(glm::dot(face, n), 0.f);
            ++checked;
        }
        EXPECT_GT(checked, 0);
        // A corner is cut by the radius: the farthest vertex lies that much inside the box corner.
        float far = 0.f;
        for (auto& v : m->vertices) far = std::max(far, glm::length(v));
        Vector3 h = c.size * 0.5f;
        float r = std::min(c.radius, std::min({h.x, h.y, h.z}));
        EXPECT_NEAR(far, glm::length(h - Vector3(r)) + r, 0.01f);  // faceted: within a hair
    }
}

}  // namespace

// The volume enclosed by outward-wound triangles is positive and matches the shape.
TEST(BasicShapes, EncloseTheirVolumeWithOutwardWinding) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        float volume, tolerance;
    } cases[] = {
        {"box", Mesh::Box({1, 2, 3}), 6.f, 1e-4f},
        {"sphere", Mesh::Sphere(0.5f, 32, 24), 4.f / 3.f * 3.14159265f * 0.125f, 0.02f},
        {"cylinder", Mesh::Cylinder(0.5f, 2.f, 32), 3.14159265f * 0.25f * 2.f, 0.02f},
    };
    for (auto& c : cases) {
        double v = 0;
        auto& t = c.mesh->submeshes[0];
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            Vector3 a = c.mesh->vertices[t[i]], b = c.mesh->vertices[t[i + 1]], cc = c.mesh->vertices[t[i + 2]];
            v += glm::dot(a, glm::cross(b, cc)) / 6.0;
        }
        EXPECT_NEAR(v, c.volume, c.volume * c.tolerance) << c.name;
    }
}
