#include "game/ads/PlanAdapters.hpp"
#include "engine/render/RenderSystem.hpp"

namespace Wyrmpath {
using namespace Engine;

std::shared_ptr<Texture> CaptureScreenTexture() {
    Runtime* rt = Runtime::CurrentOrNull();
    if (auto* render = rt ? rt->GetSystem<RenderSystem>() : nullptr)
        if (auto tex = render->CaptureScreen()) return tex;
    auto tex = std::make_shared<Texture>(540, 960, TextureFormat::RGB8, "screenShot");
    tex->MarkChanged();
    return tex;
}

}  // namespace Wyrmpath
