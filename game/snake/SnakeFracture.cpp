#include "game/snake/SnakeFracture.hpp"
#include <charconv>
#include <cmath>
#include <string>
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Input.hpp"
#include "engine/mesh/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/flow/GameManager.hpp"
#include "toolkit/CommTools.hpp"

namespace Wyrmpath {
using namespace Engine;

namespace {
// Shortest text that reads back as the same float ("1", "0.25", "-3.5E-05" style aside).
std::string Num(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

void SnakeFracture::Update() {
    if (Input::GetKeyDown(KeyCode::A) && GameManager::IsDebugRun()) ComputeFracture();
}

Prefab SnakeFracture::CreateFragmentTemplate() const {
    std::shared_ptr<Material> outside;
    if (auto* r = GetComponent<MeshRenderer>()) outside = r->material();
    const std::string tag = gameObject()->tag();
    const bool again = refractureOptions.enableRefracturing &&
                       currentRefractureCount < refractureOptions.maxRefractureCount;
    // Copied now: the template outlives neither this call's options nor this component's root.
    auto fracture = fractureOptions;
    auto refracture = refractureOptions;
    auto callbacks = callbackOptions;
    auto root = fragmentRoot;
    const int generation = currentRefractureCount + 1;
    return std::make_shared<ObjectTemplate>("Fragment", [=](GameObject& go) {
        go.SetTag(tag);
        go.AddComponent<MeshFilter>();
        auto* renderer = go.AddComponent<MeshRenderer>();
        renderer->materials = {outside, fracture.insideMaterial};
        go.AddComponent<MeshCollider>()->SetIsTrigger(false);
        auto* body = go.AddComponent<Rigidbody>();
        body->SetVelocity(Vector3(0.f));
        body->SetAngularVelocity(Vector3(0.f));
        body->SetDrag(0.f);
        body->SetAngularDrag(0.f);
        body->SetUseGravity(true);
        if (again) {
            auto* copy = go.AddComponent<SnakeFracture>();
            copy->fractureOptions = fracture;
            copy->refractureOptions = refracture;
            copy->callbackOptions = callbacks;
            copy->fragmentRoot = root;
            copy->currentRefractureCount = generation;
        }
    });
}

void SnakeFracture::ComputeFracture() {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return;
    // A second call while fragments are still being cut would break the model twice.
    if (fracturing_) return;

    if (!fragmentRoot) {
        GameObject* root = GameObject::Create(gameObject()->name() + "Fragments", transform()->parent());
        Transform* rt = root->transform();
        rt->SetPositionAndRotation(transform()->position(), transform()->rotation());
        rt->SetLocalScale(Vector3(1.f));
        fragmentRoot = root;
    }

    Prefab fragment = CreateFragmentTemplate();
    if (fractureOptions.asynchronous) {
        fracturing_ = true;
        Ref<SnakeFracture> self = this;
        StartCoroutine(Fracture::FractureAsync(gameObject(), fractureOptions, fragment, fragmentRoot->transform(),
                                               [self](const std::vector<GameObject*>&) {
                                                   if (SnakeFracture* f = self.get()) f->FinishFracture();
                                               }));
        return;
    }
    Fracture::FractureObject(gameObject(), fractureOptions, fragment, fragmentRoot->transform());
    TarnTools::CommTools::ChangeLayer(fragmentRoot->transform(), kFragmentLayer, true);
    FinishFracture();
}

// The template is a builder held by the call that made it: dropping it is its destruction.
void SnakeFracture::FinishFracture() {
    fracturing_ = false;
    gameObject()->SetActive(false);
    if (currentRefractureCount == 0 || (currentRefractureCount > 0 && refractureOptions.invokeCallbacks))
        if (callbackOptions.onCompleted.HasListeners()) callbackOptions.onCompleted.Invoke();
}

void SnakeFracture::PrintMeshInfo() {
    auto* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->mesh.get() : nullptr;
    Log::Message("Positions");
    if (!mesh) return;
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const Vector3& p = mesh->vertices[i];
        const Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0.f);
        const Vector2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vector2(0.f);
        Log::Message("Vertex " + std::to_string(i));
        Log::Message("POS | X: " + Num(p.x) + " Y: " + Num(p.y) + " Z: " + Num(p.z));
        Log::Message("NRM | X: " + Num(n.x) + " Y: " + Num(n.y) + " Z: " + Num(n.z) +
                     " LEN: " + Num(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z)));
        Log::Message("UV  | U: " + Num(uv.x) + " V: " + Num(uv.y));
        Log::Message("");
    }
}

}  // namespace Wyrmpath
