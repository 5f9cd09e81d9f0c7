#pragma once
#include <memory>
#include "engine/core/Component.hpp"
#include "engine/mesh/CurveDeformation.hpp"
#include "engine/mesh/Mesh.hpp"

namespace Engine {

// Holds the mesh that a MeshRenderer on the same object draws (and a MeshCollider may hull).
// A filter with a deformation holds a mesh whose vertices are made only when read: renderers that
// bend on the GPU draw deformation->source instead, everyone else reads the vertices through Read().
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;  // shared between objects unless cloned
    std::shared_ptr<CurveDeformation> deformation;
    void SetMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
    // The mesh with its vertices up to date.
    const std::shared_ptr<Mesh>& Read() {
        if (deformation && deformation->makeVertices) deformation->makeVertices();
        return mesh;
    }
};

}  // namespace Engine
