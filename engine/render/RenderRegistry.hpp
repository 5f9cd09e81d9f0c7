#pragma once
// The enabled render components of a runtime (cameras, lights, mesh renderers, particle systems,
// blob shadows), each kind in the order its components were enabled. Components join in OnEnable
// and leave in OnDisable (and on destruction), so the renderer never walks the whole scene. The
// lists belong to the runtime (an engine system of its own, made on first use): two runtimes in
// one process never see each other's components.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class BlobShadow;

template <class T>
class RenderList {
public:
    void Add(T* c) {
        if (std::find(entries_.begin(), entries_.end(), c) != entries_.end()) return;
        entries_.push_back(c);
        ++version_;
    }
    void Remove(T* c) {
        auto it = std::find(entries_.begin(), entries_.end(), c);
        if (it == entries_.end()) return;
        entries_.erase(it);
        ++version_;
    }
    // Must not be walked while a component of it is enabled or disabled.
    const std::vector<T*>& entries() const { return entries_; }
    // Changes with every add and remove.
    uint64_t version() const { return version_; }

private:
    std::vector<T*> entries_;
    uint64_t version_ = 0;
};

class RenderLists final : public EngineSystem {
public:
    static RenderLists& Get(Runtime& runtime) {
        if (auto* l = runtime.GetSystem<RenderLists>()) return *l;
        return *runtime.AddSystem(std::make_unique<RenderLists>());
    }
    // Null when the runtime has none yet (nothing has joined).
    static RenderLists* Find(const Runtime* runtime) { return runtime ? runtime->GetSystem<RenderLists>() : nullptr; }

    template <class T>
    RenderList<T>& Of() {
        return std::get<RenderList<T>>(lists_);
    }

    // A component joins and leaves its own runtime's list.
    template <class T>
    static void Join(T* c) {
        Get(c->runtime()).template Of<T>().Add(c);
    }
    template <class T>
    static void Leave(T* c) {
        if (!c->gameObject()) return;
        if (auto* l = Find(&c->runtime())) l->template Of<T>().Remove(c);
    }

private:
    std::tuple<RenderList<Camera>, RenderList<Light>, RenderList<MeshRenderer>, RenderList<ParticleSystem>,
               RenderList<BlobShadow>>
        lists_;
};

}  // namespace Engine
