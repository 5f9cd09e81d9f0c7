#include "content/Palette.hpp"
#include <map>

namespace Wyrmpath::Content {

std::shared_ptr<Engine::Material> PaletteMaterial(const std::string& name, Engine::Color color) {
    auto m = std::make_shared<Engine::Material>(name, color);
    m->smoothness = 0.45f;
    return m;
}

}  // namespace Wyrmpath::Content
