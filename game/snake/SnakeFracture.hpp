#pragma once
#include "engine/core/Core.hpp"
#include "engine/fracture/Fracture.hpp"
#include "game/flow/LevelEnums.hpp"

namespace Wyrmpath {

// Breaks its object's model into physical fragments (a tower that the snake has passed) and then
// hides the model. Fragments are clones of a template made for each break, put under
// fragmentRoot; with refracturing on they carry a copy of this component one generation deeper.
class SnakeFracture : public Engine::Component {
public:
    Engine::FractureOptions fractureOptions;
    Engine::RefractureOptions refractureOptions;
    Engine::CallbackOptions callbackOptions;
    int currentRefractureCount = 0;  // breaks among this object's ancestors
    Engine::Ref<Engine::GameObject> fragmentRoot;

    static constexpr int kFragmentLayer = static_cast<int>(EnumGameLayer::Items);

    void ComputeFracture();
    void SetFragmentRoot(Engine::GameObject* fragmentRootGO) { fragmentRoot = fragmentRootGO; }
    // A debugging aid of debug runs (--debug): the A key breaks the model.
    void Update() override;
    // Logs every vertex of the model's mesh ("Print Mesh Info").
    void PrintMeshInfo();

    // The template of this object's fragments; exposed for tests and tools.
    Engine::Prefab CreateFragmentTemplate() const;

private:
    void FinishFracture();
    bool fracturing_ = false;
};

}  // namespace Wyrmpath
