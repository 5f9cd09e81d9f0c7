#include "game/snake/HeadBody.hpp"

namespace Wyrmpath {
using namespace Engine;

namespace {
class HeadBodyStep final : public EngineSystem {
public:
    void FixedStep() override {
        for (HeadBody* b : Runtime::Current().scene().FindObjectsOfType<HeadBody>()) b->ApplyPendingMove();
    }
    int order() const override { return -100; }
};
}  // namespace

void HeadBody::Awake() {
    Runtime& rt = runtime();
    if (!rt.GetSystem<HeadBodyStep>()) rt.AddSystem(std::make_unique<HeadBodyStep>());
}

void HeadBody::ApplyPendingMove() {
    if (!pending_) return;
    transform()->SetPosition(*pending_);
    pending_.reset();
}

}  // namespace Wyrmpath
