#pragma once
#include <vector>
#include "engine/math/Math.hpp"
#include "engine/mesh/Mesh.hpp"

namespace Engine {

struct SlicePlane {
    Vector3 normal{0, 1, 0};  // unit
    float distance = 0.f;     // the plane holds p with dot(normal, p) == distance
};

// How the faces made by a cut are written.
struct CapOptions {
    int insideSubmesh = 1;  // sub-mesh that receives the cut faces
    Vector2 textureScale{1.f, 1.f};
    Vector2 textureOffset{0.f, 0.f};
};

// Cuts a closed mesh in two along a plane and closes both halves with faces on the plane.
// `above` gets the part on the side the normal points to. Attributes are interpolated along cut
// edges; sub-meshes keep their index (at least insideSubmesh + 1 of them). Each closed cut
// outline is filled on its own (an outline inside another is not treated as a hole).
// Returns false, leaving the outputs empty, when the plane misses the mesh.
bool SliceMesh(const Mesh& mesh, const SlicePlane& plane, const CapOptions& cap, Mesh& above, Mesh& below);

// Splits a mesh into its connected parts (vertices at the same position join).
std::vector<Mesh> SplitConnected(const Mesh& mesh);

// Enclosed volume of a closed mesh with outward (clockwise, left-handed) faces.
float MeshVolume(const Mesh& mesh);
// Total area of one sub-mesh's triangles.
float SubmeshArea(const Mesh& mesh, int submesh);

}  // namespace Engine
