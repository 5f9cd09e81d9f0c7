#pragma once
// Mesh fracture: breaks an object's mesh into convex pieces (for a convex mesh) by random plane
// cuts and gives each piece to a clone of a template.
//
//   auto pieces = Fracture::FractureObject(tower, options, fragmentPrefab, root->transform());
//   StartCoroutine(Fracture::FractureAsync(tower, options, fragmentPrefab, root->transform(), done));
#include <functional>
#include <memory>
#include <vector>
#include "engine/core/Coroutine.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Resources.hpp"
#include "engine/fracture/MeshSlicer.hpp"
#include "engine/render/Material.hpp"
#include "engine/mesh/Mesh.hpp"

namespace Engine {

class GameObject;
class Transform;

struct FractureOptions {
    int fragmentCount = 10;
    // Axes a cut plane's normal may lean along; none set counts as all.
    bool xAxis = true, yAxis = true, zAxis = true;
    // Split pieces that a cut left in several disconnected parts (only a non-convex mesh has
    // them); the result may then hold more than fragmentCount pieces.
    bool detectFloatingFragments = false;
    bool asynchronous = false;                 // for callers choosing between the two entry points
    std::shared_ptr<Material> insideMaterial;  // drawn on the cut faces
    Vector2 textureScale{1.f, 1.f};            // of the cut faces' UVs (plane units)
    Vector2 textureOffset{0.f, 0.f};
};

// Whether fragments can break again; kept by the component that owns a breakable model.
struct RefractureOptions {
    bool enableRefracturing = false;
    int maxRefractureCount = 2;
    bool invokeCallbacks = false;
};

struct CallbackOptions {
    Event<> onCompleted;
};

// Cuts one mesh step by step: each Step() splits the largest piece by a random plane through its
// middle part. Pieces keep the source's sub-meshes; the cut faces go to one more sub-mesh after
// them (sub-mesh 1 for a one-material mesh).
class MeshFracturer {
public:
    MeshFracturer(const Mesh& source, const FractureOptions& options, RandomSource& random);
    // One cut; false once fragmentCount pieces exist or no piece can be cut any more.
    bool Step();
    void Run() {
        while (Step()) {
        }
    }
    const std::vector<Mesh>& pieces() const { return pieces_; }
    int insideSubmesh() const { return cap_.insideSubmesh; }

private:
    FractureOptions options_;
    RandomSource& random_;
    CapOptions cap_;
    std::vector<Mesh> pieces_;
    std::vector<float> volumes_;
    bool done_ = false;
};

struct Fracture {
    // Pieces of a mesh, at once.
    static std::vector<Mesh> FractureMesh(const Mesh& mesh, const FractureOptions& options, RandomSource& random);

    // Breaks the mesh of source's MeshFilter with the engine's random source, at once: one clone
    // of `fragmentTemplate` per piece under `parent`, placed where the piece is in the world, with
    // the piece's mesh (centred on the clone) in its MeshFilter and the source renderer's
    // materials plus options.insideMaterial in its MeshRenderer (both added if the template has
    // none). The source itself is left as it is. Returns the clones; none without a mesh.
    static std::vector<GameObject*> FractureObject(GameObject* source, const FractureOptions& options,
                                                   const Prefab& fragmentTemplate, Transform* parent);

    // The same spread over frames, one cut per frame, as a timed sequence for the caller to start
    // on its component; the clones are made in the last step and then onCompleted runs. It ends
    // without calling back if the source dies on the way.
    static IEnumerator FractureAsync(Ref<GameObject> source, FractureOptions options, Prefab fragmentTemplate,
                                     Ref<Transform> parent,
                                     std::function<void(const std::vector<GameObject*>&)> onCompleted);

    // Clones for finished pieces (the last step of both entry points).
    static std::vector<GameObject*> MakeFragments(GameObject* source, const std::vector<Mesh>& pieces,
                                                  const FractureOptions& options, const Prefab& fragmentTemplate,
                                                  Transform* parent);
};

}  // namespace Engine
