#pragma once
#include <functional>
#include <memory>
#include "engine/core/Component.hpp"
#include "engine/mesh/CurveDeformation.hpp"
#include "engine/mesh/Mesh.hpp"

namespace Engine {

// Holds the mesh that a MeshRenderer on the same object draws (and a MeshCollider may hull).
// A filter with a deformation holds a mesh made only when asked for: renderers call Prepare() for
// its bounds and bend deformation->source on the GPU; everyone else reads it through Read().
// A filter with a builder (a text label's) has its mesh made by it when first prepared or read.
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;  // shared between objects unless cloned
    std::shared_ptr<CurveDeformation> deformation;
    std::function<void()> builder;  // set and cleared by the component that makes the mesh
    void SetMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
    // The deformation and the mesh's bounds and topology up to date (not its vertices).
    void Prepare() {
        if (builder) builder();
        if (deformation && deformation->describe) deformation->describe();
    }
    // The mesh with its vertices up to date.
    const std::shared_ptr<Mesh>& Read() {
        if (builder) builder();
        if (deformation && deformation->makeVertices) deformation->makeVertices();
        return mesh;
    }
};

}  // namespace Engine
