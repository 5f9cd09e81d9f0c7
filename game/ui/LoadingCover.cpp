#include "game/ui/LoadingCover.hpp"
#include <algorithm>
#include <cmath>
#include <string>
#include "game/flow/LevelManager.hpp"

namespace Wyrmpath {
using namespace Engine;

float LoadingCover::BuildProgress(const LevelController* controller) {
    if (!controller || !controller->LevelCfgData) return 0.f;
    const auto& cfg = *controller->LevelCfgData;
    const size_t total = cfg.LevelGroundCfgs.size() + cfg.LevelItemCfgs.size();
    if (total == 0) return 1.f;
    Transform* root = controller->transform();
    size_t built = 0;
    for (const char* group : {"Grounds", "Items"})
        if (Transform* g = root->Find(group)) built += static_cast<size_t>(g->childCount());
    return std::clamp(static_cast<float>(built) / static_cast<float>(total), 0.f, 1.f);
}

void LoadingCover::OnEnable() {
    shown_ = 0.f;
    auto* lm = LevelManager::Instance();
    previous_ = lm ? lm->LevelController.get() : nullptr;
}

void LoadingCover::Update() {
    auto* lm = LevelManager::Instance();
    LevelController* current = lm ? lm->LevelController.get() : nullptr;
    if (current && current != previous_.get()) shown_ = std::max(shown_, BuildProgress(current));
    if (progressImg) progressImg->fillAmount = shown_;
    if (percentText) percentText->text = std::to_string(static_cast<int>(std::round(shown_ * 100.f))) + "%";
}

}  // namespace Wyrmpath
