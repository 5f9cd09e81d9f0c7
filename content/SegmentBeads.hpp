#pragma once
#include <memory>
#include "engine/core/Core.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace Wyrmpath::Content {

// Draws every segment object under its transform as a rounded bead, so the body reads on
// screen until it is drawn as one bent mesh.
class SegmentBeads : public Engine::Component {
public:
    std::shared_ptr<Engine::Mesh> Bead;
    std::shared_ptr<Engine::Material> BeadMaterial;
    void LateUpdate() override;
};

}  // namespace Wyrmpath::Content
