#include "engine/mesh/Mesh.hpp"

namespace Engine {

void Bounds::Encapsulate(const Vector3& p) {
    Vector3 mn = glm::min(min(), p), mx = glm::max(max(), p);
    *this = FromMinMax(mn, mx);
}
bool Bounds::Contains(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
}

size_t Mesh::triangleCount() const {
    size_t n = 0;
    for (auto& s : submeshes) n += s.size() / 3;
    return n;
}

std::vector<uint32_t> Mesh::AllTriangles() const {
    std::vector<uint32_t> out;
    for (auto& s : submeshes) out.insert(out.end(), s.begin(), s.end());
    return out;
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 mn = vertices[0], mx = vertices[0];
    for (auto& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.f));
    for (auto& s : submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            Vector3 a = vertices[s[i]], b = vertices[s[i + 1]], c = vertices[s[i + 2]];
            // Clockwise front faces (left-handed): the normal is (b-a) x (c-a).
            Vector3 n = glm::cross(b - a, c - a);
            normals[s[i]] += n;
            normals[s[i + 1]] += n;
            normals[s[i + 2]] += n;
        }
    for (auto& n : normals) n = Normalized(n);
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    submeshes.clear();
    MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>(*this);
    m->version_ = 1;
    m->distinctVertices_.reset();
    m->distinctVersion_ = 0;
    return m;
}

namespace {
// Adds a quad with corners a,b,c,d in clockwise order seen from the front (left-handed).
void AddFace(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uv.insert(m.uv.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
    auto& t = m.submeshes[0];
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size) {
    auto m = std::make_shared<Mesh>("Box");
    m->submeshes.resize(1);
    Vector3 h = size * 0.5f;
    // +z, -z, +x, -x, +y, -y
    AddFace(*m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1});
    AddFace(*m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1});
    AddFace(*m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0});
    AddFace(*m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0});
    AddFace(*m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0});
    AddFace(*m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0});
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float r, int seg, int rings) {
    auto m = std::make_shared<Mesh>("Sphere");
    m->submeshes.resize(1);
    for (int j = 0; j <= rings; ++j) {
        float v = float(j) / rings;
        float phi = v * Mathf::PI;
        for (int i = 0; i <= seg; ++i) {
            float u = float(i) / seg;
            float th = u * 2.f * Mathf::PI;
            Vector3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            m->vertices.push_back(n * r);
            m->normals.push_back(n);
            m->uv.push_back({u, v});
        }
    }
    auto& t = m->submeshes[0];
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < seg; ++i) {
            uint32_t a = j * (seg + 1) + i, b = a + 1, c = a + seg + 1, d = c + 1;
            t.insert(t.end(), {a, b, c, b, d, c});
        }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float r, float h, int seg) {
    auto m = std::make_shared<Mesh>("Cylinder");
    m->submeshes.resize(1);
    auto& t = m->submeshes[0];
    float hy = h * 0.5f;
    for (int i = 0; i <= seg; ++i) {
        float th = float(i) / seg * 2.f * Mathf::PI;
        Vector3 n(std::cos(th), 0, std::sin(th));
        m->vertices.push_back({n.x * r, -hy, n.z * r});
        m->vertices.push_back({n.x * r, hy, n.z * r});
        m->normals.insert(m->normals.end(), {n, n});
        m->uv.insert(m->uv.end(), {Vector2(float(i) / seg, 0), Vector2(float(i) / seg, 1)});
    }
    for (int i = 0; i < seg; ++i) {
        uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        t.insert(t.end(), {a, b, c, b, d, c});
    }
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? hy : -hy;
        Vector3 n(0, cap ? 1.f : -1.f, 0);
        uint32_t centre = static_cast<uint32_t>(m->vertices.size());
        m->vertices.push_back({0, y, 0});
        m->normals.push_back(n);
        m->uv.push_back({0.5f, 0.5f});
        for (int i = 0; i <= seg; ++i) {
            float th = float(i) / seg * 2.f * Mathf::PI;
            m->vertices.push_back({std::cos(th) * r, y, std::sin(th) * r});
            m->normals.push_back(n);
            m->uv.push_back({0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
        }
        for (int i = 0; i < seg; ++i) {
            uint32_t a = centre + 1 + i, b = a + 1;
            if (cap)
                t.insert(t.end(), {centre, b, a});
            else
                t.insert(t.end(), {centre, a, b});
        }
    }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(const Vector2& size) {
    auto m = std::make_shared<Mesh>("Quad");
    m->submeshes.resize(1);
    Vector2 h = size * 0.5f;
    AddFace(*m, {-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}, {0, 0, -1});
    m->MarkChanged();
    return m;
}

}  // namespace Engine
