#include "engine/mesh/Mesh.hpp"

namespace Engine {

namespace {
// Positions along one axis of a face, from -half to +half: dense where the face bends round an
// edge (equal angle steps), one step across the flat middle.
std::vector<float> FaceCoords(float inner, float radius, int segments) {
    std::vector<float> out;
    for (int i = segments; i >= 1; --i)
        out.push_back(-inner - radius * std::tan(float(i) / float(segments) * Mathf::PI * 0.25f));
    out.push_back(-inner);
    if (inner > 1e-6f) out.push_back(inner);
    for (int i = 1; i <= segments; ++i)
        out.push_back(inner + radius * std::tan(float(i) / float(segments) * Mathf::PI * 0.25f));
    return out;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::RoundedBox(const Vector3& size, float radius, int segments) {
    auto m = std::make_shared<Mesh>("RoundedBox");
    m->submeshes.resize(1);
    auto& tris = m->submeshes[0];
    Vector3 h = glm::abs(size) * 0.5f;
    float r = Mathf::Clamp(radius, 0.f, std::min({h.x, h.y, h.z}));
    segments = std::max(1, segments);
    Vector3 inner = h - Vector3(r);
    std::vector<float> coords[3];
    for (int a = 0; a < 3; ++a) coords[a] = FaceCoords(inner[a], r, r > 0.f ? segments : 1);

    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.f, -1.f}) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const auto& cu = coords[u];
            const auto& cv = coords[v];
            uint32_t base = uint32_t(m->vertices.size());
            for (float b : cv)
                for (float a : cu) {
                    Vector3 p(0.f);
                    p[axis] = sign * h[axis];
                    p[u] = a;
                    p[v] = b;
                    Vector3 core = glm::clamp(p, -inner, inner);
                    Vector3 n = Normalized(p - core);
                    if (r <= 0.f) {
                        n = Vector3(0.f);
                        n[axis] = sign;
                    }
                    m->vertices.push_back(r > 0.f ? core + n * r : p);
                    m->normals.push_back(n);
                    m->uv.push_back({(a + h[u]) / (2.f * std::max(h[u], 1e-6f)),
                                     (b + h[v]) / (2.f * std::max(h[v], 1e-6f))});
                }
            // Front faces wind clockwise seen from outside: pick the order by the face normal.
            Vector3 du(0.f), dv(0.f), out(0.f);
            du[u] = 1.f;
            dv[v] = 1.f;
            out[axis] = sign;
            bool flip = glm::dot(glm::cross(du, dv), out) < 0.f;
            uint32_t nu = uint32_t(cu.size());
            for (uint32_t j = 0; j + 1 < cv.size(); ++j)
                for (uint32_t i = 0; i + 1 < nu; ++i) {
                    uint32_t a = base + j * nu + i, b = a + 1, c = a + nu + 1, d = a + nu;
                    if (flip)
                        tris.insert(tris.end(), {a, d, c, a, c, b});
                    else
                        tris.insert(tris.end(), {a, b, c, a, c, d});
                }
        }
    m->MarkChanged();
    return m;
}

}  // namespace Engine
