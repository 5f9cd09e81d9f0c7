#pragma once
#include <memory>
#include "engine/core/Core.hpp"
#include "engine/render/Material.hpp"
#include "engine/mesh/Mesh.hpp"

namespace Wyrmpath::Content {

inline constexpr const char* kBodyMeshPath = "Wyrmpath/Mesh/SnakeBody";
inline constexpr const char* kBodyHullPath = "Wyrmpath/Mesh/SnakeBodyHull";
inline constexpr const char* kBodyMaterialPath = "Wyrmpath/Material/SnakeBody";
inline constexpr const char* kFractureInsidePath = "Wyrmpath/Material/FractureInside";

// Body segment shape, in the bender's frame: x from 0 to 1 along the curve, y up, z across.
inline constexpr float kBodyRadius = 0.38f;
// The ends are this much of the middle's radius, so the body reads as a chain of beads.
inline constexpr float kBodyWaist = 0.84f;

// A tube that swells in the middle and meets its neighbours with the same ring and normals at
// both ends, so bent copies tile without seams. Open ends: the head and tail models cover the
// body's two ends.
std::shared_ptr<Engine::Mesh> MakeBodySegmentMesh(int rings = 4, int sides = 10);
// The collider's points for that tube: rings of the widest radius.
std::shared_ptr<Engine::Mesh> MakeBodyHullMesh(int rings = 2, int sides = 8);

// Registers the body mesh, its hull, its material and the fracture's inside material.
void RegisterSnakeBodyContent(Engine::Runtime& rt);

}  // namespace Wyrmpath::Content
