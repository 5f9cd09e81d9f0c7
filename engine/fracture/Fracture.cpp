#include "engine/fracture/Fracture.hpp"
#include <algorithm>
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace Engine {

namespace {
constexpr int kAttemptsPerCut = 12;
}

MeshFracturer::MeshFracturer(const Mesh& source, const FractureOptions& options, RandomSource& random)
    : options_(options), random_(random) {
    if (!options_.xAxis && !options_.yAxis && !options_.zAxis) options_.xAxis = options_.yAxis = options_.zAxis = true;
    cap_.insideSubmesh = std::max(1, source.subMeshCount());
    cap_.textureScale = options.textureScale;
    cap_.textureOffset = options.textureOffset;
    Mesh first = source;
    first.submeshes.resize(size_t(cap_.insideSubmesh) + 1);
    first.MarkChanged();
    volumes_.push_back(MeshVolume(first));
    pieces_.push_back(std::move(first));
    if (source.triangleCount() == 0) done_ = true;
}

bool MeshFracturer::Step() {
    if (done_ || int(pieces_.size()) >= options_.fragmentCount) return false;
    // The largest piece breaks next, so pieces come out of similar size.
    size_t pick = size_t(std::max_element(volumes_.begin(), volumes_.end()) - volumes_.begin());
    const Mesh& piece = pieces_[pick];
    const Bounds b = piece.bounds();
    for (int attempt = 0; attempt < kAttemptsPerCut; ++attempt) {
        Vector3 n(options_.xAxis ? random_.Range(-1.f, 1.f) : 0.f, options_.yAxis ? random_.Range(-1.f, 1.f) : 0.f,
                  options_.zAxis ? random_.Range(-1.f, 1.f) : 0.f);
        if (glm::length(n) < 1e-3f) continue;
        n = glm::normalize(n);
        Vector3 at = b.center +
                     Vector3(random_.Range(-0.3f, 0.3f), random_.Range(-0.3f, 0.3f), random_.Range(-0.3f, 0.3f)) *
                         b.size();
        Mesh above, below;
        if (!SliceMesh(piece, SlicePlane{n, glm::dot(n, at)}, cap_, above, below)) continue;
        std::vector<Mesh> made;
        if (options_.detectFloatingFragments) {
            for (Mesh* half : {&above, &below})
                for (Mesh& part : SplitConnected(*half)) made.push_back(std::move(part));
        } else {
            made.push_back(std::move(above));
            made.push_back(std::move(below));
        }
        pieces_.erase(pieces_.begin() + long(pick));
        volumes_.erase(volumes_.begin() + long(pick));
        for (Mesh& m : made) {
            volumes_.push_back(MeshVolume(m));
            pieces_.push_back(std::move(m));
        }
        return int(pieces_.size()) < options_.fragmentCount;
    }
    done_ = true;  // the largest piece resists every cut: nothing left to break
    return false;
}

std::vector<Mesh> Fracture::FractureMesh(const Mesh& mesh, const FractureOptions& options, RandomSource& random) {
    MeshFracturer f(mesh, options, random);
    f.Run();
    return f.pieces();
}

std::vector<GameObject*> Fracture::MakeFragments(GameObject* source, const std::vector<Mesh>& pieces,
                                                 const FractureOptions& options, const Prefab& fragmentTemplate,
                                                 Transform* parent) {
    std::vector<GameObject*> out;
    if (!source || !fragmentTemplate) return out;
    Transform* st = source->transform();
    std::vector<std::shared_ptr<Material>> materials;
    if (auto* r = source->GetComponent<MeshRenderer>()) materials = r->materials;
    int outside = pieces.empty() ? 1 : pieces.front().subMeshCount() - 1;
    // One material per outside sub-mesh (the last one serving the rest), then the inside one.
    std::shared_ptr<Material> last = materials.empty() ? nullptr : materials.back();
    materials.resize(size_t(std::max(outside, 0)), last);
    materials.push_back(options.insideMaterial);
    const Vector3 scale = st->lossyScale();
    for (const Mesh& piece : pieces) {
        auto mesh = std::make_shared<Mesh>(piece);
        mesh->name_ = source->name() + " fragment";
        Vector3 centre = piece.bounds().center;
        for (auto& v : mesh->vertices) v -= centre;
        mesh->MarkChanged();
        GameObject* g = Instantiate(fragmentTemplate, parent, false);
        if (!g) continue;
        Transform* t = g->transform();
        Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1.f);
        t->SetLocalScale(scale / glm::max(parentScale, Vector3(1e-6f)));
        t->SetPositionAndRotation(st->TransformPoint(centre), st->rotation());
        auto* filter = g->GetComponent<MeshFilter>();
        if (!filter) filter = g->AddComponent<MeshFilter>();
        filter->mesh = mesh;
        auto* renderer = g->GetComponent<MeshRenderer>();
        if (!renderer) renderer = g->AddComponent<MeshRenderer>();
        renderer->materials = materials;
        out.push_back(g);
    }
    return out;
}

std::vector<GameObject*> Fracture::FractureObject(GameObject* source, const FractureOptions& options,
                                                  const Prefab& fragmentTemplate, Transform* parent) {
    if (!source) return {};
    auto* filter = source->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return {};
    auto pieces = FractureMesh(*filter->mesh, options, Runtime::Current().random());
    return MakeFragments(source, pieces, options, fragmentTemplate, parent);
}

IEnumerator Fracture::FractureAsync(Ref<GameObject> source, FractureOptions options, Prefab fragmentTemplate,
                                    Ref<Transform> parent,
                                    std::function<void(const std::vector<GameObject*>&)> onCompleted) {
    GameObject* s = source.get();
    if (!s) co_return;
    auto* filter = s->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) co_return;
    const Mesh copy = *filter->mesh;  // the source may change its mesh meanwhile
    MeshFracturer fracturer(copy, options, Runtime::Current().random());
    while (fracturer.Step()) {
        co_await WaitForNextFrame();
        if (!source) co_return;
    }
    co_await WaitForNextFrame();
    if (!source) co_return;
    auto made = MakeFragments(source.get(), fracturer.pieces(), options, fragmentTemplate, parent.get());
    if (onCompleted) onCompleted(made);
}

}  // namespace Engine
