#include "game/ads/PlanAdapters.hpp"

namespace Wyrmpath {
using namespace Engine;

std::shared_ptr<Texture> CaptureScreenTexture() {
    auto tex = std::make_shared<Texture>(540, 960, TextureFormat::RGB8, "screenShot");
    tex->MarkChanged();
    return tex;
}

}  // namespace Wyrmpath
