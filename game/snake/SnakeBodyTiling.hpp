#pragma once
#include <memory>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/spline/Spline.hpp"

namespace Wyrmpath {

// Draws the snake's body along its spline from a source mesh and material that a skin can swap.
// Stand-in until the bent body mesh arrives: one copy of the source mesh every Spacing units of
// the spline, as children of this object, in the spline's space.
class SnakeBodyTiling : public Engine::Component {
public:
    Engine::Ref<Engine::Spline> Spline;  // the spline on this object when unset
    std::shared_ptr<Engine::Mesh> SourceMesh;
    std::shared_ptr<Engine::Material> SourceMaterial;
    float Spacing = 0.4f;
    Engine::Vector3 PieceScale{1.f};

    void Awake() override;
    void LateUpdate() override;

    // Rebuilds every piece with the skin's mesh and material.
    void ChangeSkin(std::shared_ptr<Engine::Mesh> mesh, std::shared_ptr<Engine::Material> material);

    int pieceCount() const { return static_cast<int>(_pieces.size()); }

private:
    void Layout();
    std::vector<Engine::Ref<Engine::GameObject>> _pieces;
};

}  // namespace Wyrmpath
