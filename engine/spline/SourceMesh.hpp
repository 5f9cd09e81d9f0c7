#pragma once
#include <memory>
#include <vector>
#include "engine/math/Math.hpp"
#include "engine/mesh/Mesh.hpp"

namespace Engine {

// A mesh prepared for bending: each vertex translated, then rotated by Euler angles (degrees),
// then scaled. The mesh is bent along its x axis: x runs along the curve, y along the curve's
// up, z across it.
class SourceMesh {
public:
    SourceMesh() = default;
    explicit SourceMesh(std::shared_ptr<const Mesh> mesh, const Vector3& translation = Vector3(0.f),
                        const Vector3& rotationEuler = Vector3(0.f), const Vector3& scale = Vector3(1.f));

    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    const Vector3& translation() const { return translation_; }
    const Vector3& rotation() const { return rotation_; }
    const Vector3& scale() const { return scale_; }

    // After the placement above.
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    // Per vertex: distance along x from the mesh's start, and that as a fraction of length().
    const std::vector<float>& xOffsets() const { return xOffsets_; }
    const std::vector<float>& xFractions() const { return xFractions_; }
    // Vertices at the same x share one curve frame: stationOf() maps each vertex to its station,
    // stationVertices() gives one vertex of each station.
    const std::vector<uint32_t>& stationOf() const { return stationOf_; }
    const std::vector<uint32_t>& stationVertices() const { return stationVertices_; }
    // One vertex of each place the placed vertices take, in vertex order: vertices at the very
    // same place (the same bits) share their station and are bent onto the same point.
    const std::shared_ptr<const std::vector<uint32_t>>& distinctVertices() const { return distinctVertices_; }
    // The placed vertices and normals with the mesh's UVs, colours and triangles: what a renderer
    // that bends on the GPU draws. Copies of this SourceMesh share it.
    const std::shared_ptr<Mesh>& placed() const { return placed_; }
    float minX() const { return minX_; }
    // The placed vertices' extent across the curve: y from yzMin().x to yzMax().x, z likewise.
    const Vector2& yzMin() const { return yzMin_; }
    const Vector2& yzMax() const { return yzMax_; }
    float length() const { return length_; }  // extent along x

private:
    std::shared_ptr<const Mesh> mesh_;
    Vector3 translation_{0.f}, rotation_{0.f}, scale_{1.f};
    std::vector<Vector3> vertices_, normals_;
    std::shared_ptr<Mesh> placed_;
    std::vector<float> xOffsets_, xFractions_;
    std::vector<uint32_t> stationOf_, stationVertices_;
    std::shared_ptr<const std::vector<uint32_t>> distinctVertices_;
    float minX_ = 0.f, length_ = 0.f;
    Vector2 yzMin_{0.f}, yzMax_{0.f};
};

}  // namespace Engine
