#pragma once
#include <memory>
#include "engine/core/Component.hpp"
#include "engine/mesh/Mesh.hpp"

namespace Engine {

// Holds the mesh that a MeshRenderer on the same object draws (and a MeshCollider may hull).
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;  // shared between objects unless cloned
    void SetMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
};

}  // namespace Engine
