#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Core.hpp"
#include "engine/physics/PhysicMaterial.hpp"
#include "engine/render/Material.hpp"
#include "engine/mesh/Mesh.hpp"
#include "engine/spline/MeshBender.hpp"
#include "engine/spline/Spline.hpp"

namespace Wyrmpath {

// Turns the snake's spline into its visible and touchable body: one bent piece per curve (or one
// for the whole spline), each with a convex collider and a SnakeBody telling which curve it is.
// Sits on the spline's object (or below it at zero placement: benders write spline space).
class SnakeBodyTiling : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> generated;  // "NodeMesh", the pieces' container
    Engine::Ref<Engine::Spline> spline;
    bool toUpdate = false;

    // ---- authored
    std::shared_ptr<Engine::Mesh> Mesh;          // replaced by the skin
    std::shared_ptr<Engine::Material> Material;  // replaced by the skin
    std::shared_ptr<Engine::PhysicMaterial> physicMaterial;
    Engine::Vector3 translation{0.f};
    Engine::Vector3 rotation{0.f};  // Euler angles, degrees
    Engine::Vector3 scale{1.f};
    bool GenerateCollider = true;
    bool UpdateInPlayMode = false;
    // The spline the body is drawn along, when it is not the one it touches along: a copy that
    // follows the segments as they are drawn, between fixed steps (its owner keeps its nodes, as
    // many as `spline` has). The colliders stay on `spline`.
    Engine::Ref<Engine::Spline> DrawSpline;
    bool CurveSpace = false;
    Engine::FillingMode mode = Engine::FillingMode::StretchToInterval;
    // A few points bent with the same curve and placement as Mesh, for the collider: hulling the
    // render mesh of every piece every frame costs more than the rest of the body together.
    // Without one the collider hulls the bent render mesh.
    std::shared_ptr<Engine::Mesh> HullMesh;
    // Curve frames sampled per piece; the body mesh's rings sit on them when it has one ring more.
    int SamplesPerCurve = 3;
    int HullSamplesPerCurve = 1;

    static constexpr const char* kContainerName = "NodeMesh";
    static constexpr const char* kHullName = "Hull";

    void OnEnable() override;
    void OnDisable() override;
    // Rebuilds the pieces when the node list changed since the last frame.
    void Update() override;

    // Builds missing pieces, refreshes every piece's settings and removes surplus ones.
    void CreateMeshes();
    // Replaces the source mesh and material and rebuilds every piece as a new object at once.
    void ChangeSkin(std::shared_ptr<Engine::Mesh> mesh, std::shared_ptr<Engine::Material> material);

    static std::string PieceName(int index) { return "segment " + std::to_string(index) + " mesh"; }

private:
    Engine::GameObject* FindOrCreate(const std::string& name);
    // index < 0: the whole spline.
    void SetPieceInterval(Engine::GameObject* piece, int index);
    void Unsubscribe();
    void SetSourceIfChanged(Engine::MeshBender& bender, const std::shared_ptr<Engine::Mesh>& mesh,
                            Engine::SourceMesh& shared) const;

    // One placed source for all pieces: one GPU copy, and a new piece places nothing.
    Engine::SourceMesh bodySource_, hullSource_;
    Engine::Subscription subscription_;
};

}  // namespace Wyrmpath
