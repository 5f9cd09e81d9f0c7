#include "content/Shapes.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

GameObject* AddShape(Transform* parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                     std::shared_ptr<Material> material, const Vector3& localPos, const Vector3& localScale) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(localPos);
    go->transform()->SetLocalScale(localScale);
    go->AddComponent<MeshFilter>()->SetMesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->SetMaterial(std::move(material));
    return go;
}

}  // namespace Wyrmpath::Content
