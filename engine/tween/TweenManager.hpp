#pragma once
#include <memory>
#include <vector>
#include "engine/core/Runtime.hpp"
#include "engine/tween/TweenCore.hpp"

namespace Engine {

// Advances the runtime's top-level tweens in the frame's tween phase, and those that asked for
// it in every physics step.
class TweenManager final : public EngineSystem {
public:
    // The runtime's manager, installed on first use.
    static TweenManager& Get(Runtime& runtime);

    void Animate() override;
    void FixedStep() override;

    void Add(std::shared_ptr<detail::TweenCore> tween);
    // Drops a tween from the top level (it joined a sequence).
    void Detach(detail::TweenCore* tween);
    const std::vector<std::shared_ptr<detail::TweenCore>>& tweens() const { return tweens_; }
    int ActiveCount() const;

private:
    explicit TweenManager(Runtime& runtime) : runtime_(runtime) {}
    // Advances the tweens of one kind (frame or fixed step) by their time.
    void Advance(bool fixedStep, double scaled, double unscaled);
    Runtime& runtime_;
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    std::vector<std::shared_ptr<detail::TweenCore>> snapshot_;
};

}  // namespace Engine
