#pragma once
#include <memory>
#include <string>
#include "engine/core/Core.hpp"
#include "engine/render/Material.hpp"
#include "engine/mesh/Mesh.hpp"

namespace Wyrmpath::Content {

// A child object drawing mesh with material at a local placement.
Engine::GameObject* AddShape(Engine::Transform* parent, const std::string& name, std::shared_ptr<Engine::Mesh> mesh,
                             std::shared_ptr<Engine::Material> material, const Engine::Vector3& localPos,
                             const Engine::Vector3& localScale = Engine::Vector3(1.f));

}  // namespace Wyrmpath::Content
