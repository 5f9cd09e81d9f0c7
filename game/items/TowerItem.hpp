#pragma once
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/TextMesh3D.hpp"

namespace Wyrmpath {

// A tower with a price: the snake climbs over it along NodeList and pays Num in length; a
// finished climb breaks it. Also the finish tower of a tower finish.
class TowerItem : public Engine::Component {
public:
    int Num = 1;  // 墙上的数值
    Engine::Ref<Engine::TextMesh3D> NumText;
    Engine::Ref<Engine::ParticleSystem> ParticleSystem;
    std::vector<Engine::Ref<Engine::Transform>> NodeList;
    std::vector<Engine::Ref<Engine::GameObject>> ChildModels;
    Engine::Ref<Engine::GameObject> fragmentRootGO;

    // Runs when the tower is created: finds its collider and hands the fragment root to the
    // breakable models below it.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    // Makes a reused tower whole: removes the fragments of an earlier break and, if it was
    // broken, draws its look again.
    void Init();
    std::vector<Engine::Vector3> GetNodePosList() const;
    void Broken();

    bool isBroken() const { return isBroken_; }
    int shownModel() const { return shownModel_; }

private:
    void DrawLook();
    Engine::Ref<Engine::Collider> _collider;
    bool isBroken_ = false;
    int shownModel_ = -1;
};

}  // namespace Wyrmpath
