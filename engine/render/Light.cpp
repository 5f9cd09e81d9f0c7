#include "engine/render/Light.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RuntimeLocal.hpp"
#include "engine/render/RenderRegistry.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"

namespace Engine {

Vector3 Light::direction() const { return transform()->forward(); }

void Light::OnEnable() { RenderLists::Join(this); }
void Light::OnDisable() { RenderLists::Leave(this); }
Light::~Light() { RenderLists::Leave(this); }

Light* Light::main() {
    auto* rt = Runtime::CurrentOrNull();
    Light* best = nullptr;
    if (auto* lists = RenderLists::Find(rt))
        for (Light* l : lists->Of<Light>().entries())
            if (!best || l->intensity > best->intensity) best = l;
    return best;
}

RenderSettings& RenderSettings::current() {
    // Without a renderer the runtime keeps settings of its own; without a runtime there is one set.
    static RuntimeLocal<RenderSettings> runtimeFallback;
    if (auto* rt = Runtime::CurrentOrNull()) {
        if (auto* rs = rt->GetSystem<RenderSystem>()) return rs->settings();
        return runtimeFallback.in(*rt);
    }
    static RenderSettings fallback;
    return fallback;
}

}  // namespace Engine
