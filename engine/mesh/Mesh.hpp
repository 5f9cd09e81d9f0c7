#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/math/Math.hpp"
#include "engine/mesh/Bounds.hpp"

namespace Engine {

// Triangle mesh data (CPU side). Sub-meshes are index lists into the shared vertex arrays, one
// per material. Renderers and colliders watch version() to know when to re-upload or re-hull.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    std::string name_;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;                  // empty or one per vertex
    std::vector<Vector2> uv;                       // empty or one per vertex
    std::vector<Color> colors;                     // empty or one per vertex
    std::vector<std::vector<uint32_t>> submeshes;  // triangles (3 indices each) per sub-mesh

    const std::string& name() const { return name_; }
    int subMeshCount() const { return static_cast<int>(submeshes.size()); }
    size_t vertexCount() const { return vertices.size(); }
    size_t triangleCount() const;
    // All sub-meshes' triangles in one list.
    std::vector<uint32_t> AllTriangles() const;

    // Call after editing the arrays: recomputes bounds and bumps the version.
    void MarkChanged();
    // The same, with bounds the caller measured while writing the vertices.
    void MarkChanged(const Bounds& bounds) {
        bounds_ = bounds;
        ++version_;
    }
    // One vertex of each place the vertices take (every other vertex lies exactly on one of them),
    // as the writer of the vertices knew it without looking (a bender, from its source); null when
    // not told. It holds for the version it was told at: any later change drops it.
    const std::vector<uint32_t>* distinctVertices() const {
        return distinctVersion_ == version_ ? distinctVertices_.get() : nullptr;
    }
    void TellDistinctVertices(std::shared_ptr<const std::vector<uint32_t>> list) {
        distinctVertices_ = std::move(list);
        distinctVersion_ = version_;
    }
    void RecalculateNormals();  // smooth normals from the triangles
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    uint64_t version() const { return version_; }
    void Clear();
    std::shared_ptr<Mesh> Clone() const;

    // Simple shapes, centred on the origin, outward normals, UVs 0..1 per face.
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3(1.f));
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.f, int segments = 16);  // along y
    static std::shared_ptr<Mesh> Quad(const Vector2& size = Vector2(1.f));  // in the xy plane, facing -z
    // A box whose edges and corners are rounded with the given radius (clamped to the half size),
    // smooth normals, segments steps per rounded edge.
    static std::shared_ptr<Mesh> RoundedBox(const Vector3& size = Vector3(1.f), float radius = 0.15f, int segments = 4);

private:
    Bounds bounds_;
    uint64_t version_ = 1;
    std::shared_ptr<const std::vector<uint32_t>> distinctVertices_;
    uint64_t distinctVersion_ = 0;
};

}  // namespace Engine
