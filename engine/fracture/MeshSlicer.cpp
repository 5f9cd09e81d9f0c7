#include "engine/fracture/MeshSlicer.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace Engine {
namespace {

struct Attr {
    Vector3 p, n;
    Vector2 uv;
    Color c;
};

struct Key {
    int64_t x, y, z;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        return size_t(k.x * 73856093LL) ^ size_t(k.y * 19349663LL) ^ size_t(k.z * 83492791LL);
    }
};

// Welds positions closer than the grid step; the step follows the mesh's size.
struct Grid {
    float step;
    Key operator()(const Vector3& p) const {
        return {int64_t(std::llround(p.x / step)), int64_t(std::llround(p.y / step)), int64_t(std::llround(p.z / step))};
    }
};

Grid GridFor(const Mesh& m) {
    Vector3 s = m.bounds().size();
    float size = std::max({s.x, s.y, s.z, 1e-3f});
    return Grid{size * 1e-5f};
}

bool LexLess(const Vector3& a, const Vector3& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}

// Writes the vertices and triangles of one half.
class Half {
public:
    Half(const Mesh& src, Mesh& out, int submeshes) : src_(src), out_(out), map_(src.vertices.size(), -1) {
        out_.Clear();
        out_.submeshes.assign(size_t(submeshes), {});
        hasN_ = src.normals.size() == src.vertices.size();
        hasUV_ = src.uv.size() == src.vertices.size();
        hasC_ = src.colors.size() == src.vertices.size();
    }
    uint32_t Source(uint32_t i) {
        if (map_[i] < 0) {
            Attr a{src_.vertices[i], hasN_ ? src_.normals[i] : Vector3(0.f), hasUV_ ? src_.uv[i] : Vector2(0.f),
                   hasC_ ? src_.colors[i] : Color::White()};
            map_[i] = int(Add(a));
        }
        return uint32_t(map_[i]);
    }
    uint32_t Edge(uint64_t key, const Attr& a) {
        auto it = edges_.find(key);
        if (it != edges_.end()) return it->second;
        uint32_t v = Add(a);
        edges_.emplace(key, v);
        return v;
    }
    uint32_t Add(const Attr& a) {
        out_.vertices.push_back(a.p);
        if (hasN_ || capped_) out_.normals.push_back(a.n);
        if (hasUV_ || capped_) out_.uv.push_back(a.uv);
        if (hasC_) out_.colors.push_back(a.c);
        return uint32_t(out_.vertices.size() - 1);
    }
    void Tri(int sub, uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = out_.vertices;
        Vector3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
        if (glm::dot(n, n) <= 0.f) return;  // a sliver left by a vertex on the plane
        auto& t = out_.submeshes[size_t(sub)];
        t.insert(t.end(), {a, b, c});
    }
    // Cap vertices carry normals and UVs even when the source had none, so attributes stay in step.
    void BeginCaps() {
        if (!hasN_) out_.normals.assign(out_.vertices.size(), Vector3(0.f));
        if (!hasUV_) out_.uv.assign(out_.vertices.size(), Vector2(0.f));
        capped_ = true;
    }
    bool hasColors() const { return hasC_; }
    bool empty() const { return out_.triangleCount() == 0; }

private:
    const Mesh& src_;
    Mesh& out_;
    std::vector<int> map_;
    std::unordered_map<uint64_t, uint32_t> edges_;
    bool hasN_ = false, hasUV_ = false, hasC_ = false, capped_ = false;
};

float Cross2(const Vector2& a, const Vector2& b, const Vector2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool InTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
    return Cross2(a, b, p) >= 0.f && Cross2(b, c, p) >= 0.f && Cross2(c, a, p) >= 0.f;
}

// Triangles of a simple polygon (ear clipping); indices into pts.
std::vector<std::array<int, 3>> Triangulate(const std::vector<Vector2>& pts) {
    std::vector<std::array<int, 3>> tris;
    std::vector<int> idx(pts.size());
    std::iota(idx.begin(), idx.end(), 0);
    float area = 0.f;
    for (size_t i = 0; i < pts.size(); ++i) area += Cross2(Vector2(0.f), pts[i], pts[(i + 1) % pts.size()]);
    if (area < 0.f) std::reverse(idx.begin(), idx.end());
    while (idx.size() > 3) {
        size_t m = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < m; ++i) {
            int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
            if (Cross2(pts[a], pts[b], pts[c]) <= 0.f) continue;
            bool blocked = false;
            for (int k : idx)
                if (k != a && k != b && k != c && InTriangle(pts[k], pts[a], pts[b], pts[c])) {
                    blocked = true;
                    break;
                }
            if (blocked) continue;
            tris.push_back(std::array<int, 3>{a, b, c});
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate outline: fan what is left
    }
    for (size_t i = 1; i + 1 < idx.size(); ++i) tris.push_back(std::array<int, 3>{idx[0], idx[i], idx[i + 1]});
    return tris;
}

// Closed outlines from the cut segments.
std::vector<std::vector<Vector3>> Chain(const std::vector<std::pair<Vector3, Vector3>>& segs, const Grid& grid) {
    std::unordered_map<Key, std::vector<int>, KeyHash> at;
    for (int i = 0; i < int(segs.size()); ++i) {
        at[grid(segs[size_t(i)].first)].push_back(i);
        at[grid(segs[size_t(i)].second)].push_back(i);
    }
    std::vector<char> used(segs.size(), 0);
    std::vector<std::vector<Vector3>> loops;
    for (size_t s = 0; s < segs.size(); ++s) {
        if (used[s]) continue;
        used[s] = 1;
        std::vector<Vector3> loop{segs[s].first, segs[s].second};
        Key start = grid(segs[s].first), cur = grid(segs[s].second);
        while (!(cur == start)) {
            int next = -1;
            for (int i : at[cur])
                if (!used[size_t(i)]) {
                    next = i;
                    break;
                }
            if (next < 0) break;
            used[size_t(next)] = 1;
            const auto& seg = segs[size_t(next)];
            const Vector3& other = grid(seg.first) == cur ? seg.second : seg.first;
            cur = grid(other);
            if (!(cur == start)) loop.push_back(other);
        }
        if (loop.size() >= 3) loops.push_back(std::move(loop));
    }
    return loops;
}

// Drops points that repeat or lie on the line of their neighbours.
void Simplify(std::vector<Vector2>& pts, std::vector<Vector3>& world, float eps) {
    bool changed = true;
    while (changed && pts.size() > 3) {
        changed = false;
        for (size_t i = 0; i < pts.size() && pts.size() > 3; ++i) {
            size_t m = pts.size();
            const Vector2& a = pts[(i + m - 1) % m];
            const Vector2& b = pts[i];
            const Vector2& c = pts[(i + 1) % m];
            float lab = glm::length(b - a), lbc = glm::length(c - b);
            if (lab <= eps || lbc <= eps || std::fabs(Cross2(a, b, c)) <= 1e-6f * lab * lbc) {
                pts.erase(pts.begin() + long(i));
                world.erase(world.begin() + long(i));
                changed = true;
                --i;
            }
        }
    }
}

}  // namespace

bool SliceMesh(const Mesh& mesh, const SlicePlane& plane, const CapOptions& cap, Mesh& above, Mesh& below) {
    const int subs = std::max(mesh.subMeshCount(), cap.insideSubmesh + 1);
    Half up(mesh, above, subs), down(mesh, below, subs);
    const auto& P = mesh.vertices;
    std::vector<float> dist(P.size());
    for (size_t i = 0; i < P.size(); ++i) dist[i] = glm::dot(plane.normal, P[i]) - plane.distance;
    const bool hasN = mesh.normals.size() == P.size(), hasUV = mesh.uv.size() == P.size(),
               hasC = mesh.colors.size() == P.size();

    // The crossing point of an edge, computed from its lexically lower end so that triangles on
    // both sides of an edge (split vertices included) get exactly the same point.
    auto cross = [&](uint32_t i, uint32_t j) {
        if (LexLess(P[j], P[i]) || (P[i] == P[j] && j < i)) std::swap(i, j);
        float t = dist[i] / (dist[i] - dist[j]);
        Attr a;
        a.p = P[i] + (P[j] - P[i]) * t;
        a.n = hasN ? Normalized(glm::mix(mesh.normals[i], mesh.normals[j], t)) : Vector3(0.f);
        a.uv = hasUV ? glm::mix(mesh.uv[i], mesh.uv[j], t) : Vector2(0.f);
        a.c = hasC
                ? Color{glm::mix(mesh.colors[i].r, mesh.colors[j].r, t), glm::mix(mesh.colors[i].g, mesh.colors[j].g, t),
                        glm::mix(mesh.colors[i].b, mesh.colors[j].b, t), glm::mix(mesh.colors[i].a, mesh.colors[j].a, t)}
                : Color::White();
        return a;
    };
    auto edgeKey = [](uint32_t i, uint32_t j) { return (uint64_t(std::min(i, j)) << 32) | uint64_t(std::max(i, j)); };

    std::vector<std::pair<Vector3, Vector3>> segments;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tris = mesh.submeshes[size_t(s)];
        for (size_t k = 0; k + 2 < tris.size(); k += 3) {
            uint32_t v[3] = {tris[k], tris[k + 1], tris[k + 2]};
            bool side[3] = {dist[v[0]] >= 0.f, dist[v[1]] >= 0.f, dist[v[2]] >= 0.f};
            if (side[0] == side[1] && side[1] == side[2]) {
                Half& h = side[0] ? up : down;
                h.Tri(s, h.Source(v[0]), h.Source(v[1]), h.Source(v[2]));
                continue;
            }
            // Rotate (keeping the winding) so that v[0] is alone on its side.
            int lone = side[0] != side[1] && side[0] != side[2] ? 0 : (side[1] != side[0] && side[1] != side[2] ? 1 : 2);
            uint32_t a = v[lone], b = v[(lone + 1) % 3], c = v[(lone + 2) % 3];
            Attr ab = cross(a, b), ca = cross(c, a);
            Half& alone = side[lone] ? up : down;
            Half& pair = side[lone] ? down : up;
            uint32_t ab1 = alone.Edge(edgeKey(a, b), ab), ca1 = alone.Edge(edgeKey(c, a), ca);
            alone.Tri(s, alone.Source(a), ab1, ca1);
            uint32_t ab2 = pair.Edge(edgeKey(a, b), ab), ca2 = pair.Edge(edgeKey(c, a), ca);
            uint32_t b2 = pair.Source(b), c2 = pair.Source(c);
            pair.Tri(s, ab2, b2, c2);
            pair.Tri(s, ab2, c2, ca2);
            if (ab.p != ca.p) segments.emplace_back(ab.p, ca.p);
        }
    }
    if (up.empty() || down.empty()) {
        above.Clear();
        below.Clear();
        return false;
    }

    // Close both halves: the cut outlines, filled, facing out of each half.
    const Grid grid = GridFor(mesh);
    Vector3 n = plane.normal;
    Vector3 u = Normalized(glm::cross(n, std::fabs(n.y) < 0.9f ? Vec3::up : Vec3::right));
    Vector3 w = glm::cross(n, u);
    up.BeginCaps();
    down.BeginCaps();
    for (auto& loop : Chain(segments, grid)) {
        std::vector<Vector2> flat;
        for (auto& p : loop) flat.emplace_back(glm::dot(p, u), glm::dot(p, w));
        Simplify(flat, loop, grid.step);
        if (flat.size() < 3) continue;
        auto tris = Triangulate(flat);
        for (int h = 0; h < 2; ++h) {
            Half& half = h == 0 ? up : down;
            Vector3 outward = h == 0 ? -n : n;
            const Mesh& out = h == 0 ? above : below;
            uint32_t base = uint32_t(out.vertices.size());
            for (size_t i = 0; i < loop.size(); ++i) {
                Vector2 uv = flat[i] * cap.textureScale + cap.textureOffset;
                half.Add({loop[i], outward, uv, Color::White()});
            }
            // Triangles come counter-clockwise in (u, w), so they face along cross(u, w) = n; the
            // winding is taken from there rather than from the (noisy) normal of a thin triangle.
            for (auto& t : tris) {
                uint32_t a = base + uint32_t(t[0]), b = base + uint32_t(t[1]), c = base + uint32_t(t[2]);
                if (h == 0) std::swap(b, c);
                half.Tri(cap.insideSubmesh, a, b, c);
            }
        }
    }
    above.MarkChanged();
    below.MarkChanged();
    return true;
}

std::vector<Mesh> SplitConnected(const Mesh& mesh) {
    const size_t nv = mesh.vertices.size();
    std::vector<uint32_t> parent(nv);
    std::iota(parent.begin(), parent.end(), 0u);
    auto find = [&](uint32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    auto unite = [&](uint32_t a, uint32_t b) { parent[find(a)] = find(b); };
    const Grid grid = GridFor(mesh);
    std::unordered_map<Key, uint32_t, KeyHash> first;
    for (uint32_t i = 0; i < nv; ++i) {
        auto [it, fresh] = first.emplace(grid(mesh.vertices[i]), i);
        if (!fresh) unite(i, it->second);
    }
    for (auto& s : mesh.submeshes)
        for (size_t k = 0; k + 2 < s.size(); k += 3) {
            unite(s[k], s[k + 1]);
            unite(s[k], s[k + 2]);
        }
    std::unordered_map<uint32_t, size_t> partOf;
    std::vector<Mesh> parts;
    std::vector<std::vector<int>> maps;
    const bool hasN = mesh.normals.size() == nv, hasUV = mesh.uv.size() == nv, hasC = mesh.colors.size() == nv;
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const auto& tris = mesh.submeshes[s];
        for (size_t k = 0; k + 2 < tris.size(); k += 3) {
            uint32_t root = find(tris[k]);
            auto [it, fresh] = partOf.emplace(root, parts.size());
            if (fresh) {
                parts.emplace_back(mesh.name());
                parts.back().submeshes.assign(mesh.submeshes.size(), {});
                maps.emplace_back(nv, -1);
            }
            Mesh& m = parts[it->second];
            auto& map = maps[it->second];
            for (int j = 0; j < 3; ++j) {
                uint32_t i = tris[k + size_t(j)];
                if (map[i] < 0) {
                    map[i] = int(m.vertices.size());
                    m.vertices.push_back(mesh.vertices[i]);
                    if (hasN) m.normals.push_back(mesh.normals[i]);
                    if (hasUV) m.uv.push_back(mesh.uv[i]);
                    if (hasC) m.colors.push_back(mesh.colors[i]);
                }
                m.submeshes[s].push_back(uint32_t(map[i]));
            }
        }
    }
    for (auto& m : parts) m.MarkChanged();
    return parts;
}

float MeshVolume(const Mesh& mesh) {
    double v = 0.0;
    for (auto& s : mesh.submeshes)
        for (size_t k = 0; k + 2 < s.size(); k += 3) {
            const Vector3 &a = mesh.vertices[s[k]], &b = mesh.vertices[s[k + 1]], &c = mesh.vertices[s[k + 2]];
            v += double(glm::dot(a, glm::cross(b, c)));
        }
    return float(v / 6.0);
}

float SubmeshArea(const Mesh& mesh, int submesh) {
    if (submesh < 0 || submesh >= mesh.subMeshCount()) return 0.f;
    double area = 0.0;
    const auto& s = mesh.submeshes[size_t(submesh)];
    for (size_t k = 0; k + 2 < s.size(); k += 3) {
        const Vector3 &a = mesh.vertices[s[k]], &b = mesh.vertices[s[k + 1]], &c = mesh.vertices[s[k + 2]];
        area += 0.5 * double(glm::length(glm::cross(b - a, c - a)));
    }
    return float(area);
}

}  // namespace Engine
