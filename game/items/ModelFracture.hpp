#pragma once
#include "engine/core/Core.hpp"
#include "engine/fracture/Fracture.hpp"

namespace Wyrmpath {

// Breaks a tower model into falling fragments under a fragment root and hides the model.
// Stands in for the snake's fracture component until that one is part of the game: the same
// options, the same fragment root and the same steps for the immediate path.
class ModelFracture : public Engine::Component {
public:
    Engine::FractureOptions fractureOptions;
    Engine::Ref<Engine::GameObject> fragmentRoot;

    void SetFragmentRoot(Engine::GameObject* root) { fragmentRoot = root; }
    void ComputeFracture();
};

}  // namespace Wyrmpath
