#include "game/items/ModelFracture.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/MeshFilter.hpp"
#include "game/flow/LevelEnums.hpp"
#include "toolkit/CommTools.hpp"

namespace Wyrmpath {
using namespace Engine;

void ModelFracture::ComputeFracture() {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return;
    if (!fragmentRoot) {
        GameObject* root = GameObject::Create(gameObject()->name() + "Fragments", transform()->parent());
        root->transform()->SetPosition(transform()->position());
        root->transform()->SetRotation(transform()->rotation());
        root->transform()->SetLocalScale(Vector3(1.f));
        fragmentRoot = root;
    }
    const std::string tag = gameObject()->tag();
    auto fragment = std::make_shared<const ObjectTemplate>("Fragment", [tag](GameObject& go) {
        go.SetTag(tag);
        go.AddComponent<MeshFilter>();
        go.AddComponent<MeshCollider>();  // always a convex hull
        auto* rb = go.AddComponent<Rigidbody>();
        rb->SetUseGravity(true);
    });
    Fracture::FractureObject(gameObject(), fractureOptions, fragment, fragmentRoot->transform());
    // Debris must not ride on the snake's head and drag it off the track: fragments go to a
    // layer that does not collide with the player.
    Physics::IgnoreLayerCollision(static_cast<int>(EnumGameLayer::Player), static_cast<int>(EnumGameLayer::RagDoll));
    TarnTools::CommTools::ChangeLayer(fragmentRoot->transform(), static_cast<int>(EnumGameLayer::RagDoll), true);
    gameObject()->SetActive(false);
}

}  // namespace Wyrmpath
