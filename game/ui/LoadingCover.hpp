#pragma once
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace Wyrmpath {

class LevelController;

// The loading cover's progress: pieces of the level built so far against its record.
class LoadingCover : public Engine::Component {
public:
    Engine::Ref<Engine::Image> progressImg;
    Engine::Ref<Engine::Text> percentText;

    void OnEnable() override;
    void Update() override;

    // Of the level being built: 0 before its root exists, 1 once every ground and item is built.
    static float BuildProgress(const LevelController* controller);

private:
    // The level standing when the cover appeared; its pieces do not count.
    Engine::Ref<LevelController> previous_;
    float shown_ = 0.f;
};

}  // namespace Wyrmpath
