#pragma once
#include <memory>
#include "engine/ui/Graphic.hpp"

namespace Engine {

// A whole texture (a screenshot, a showcase camera's picture) in a rect. uvRect picks the part
// shown: (x, y) its lower-left corner, in 0..1 of the texture with y up.
class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;  // null: plain colour
    UiRect uvRect{0.f, 0.f, 1.f, 1.f};
    void Populate(UiGeometry& out) override;
};

}  // namespace Engine
