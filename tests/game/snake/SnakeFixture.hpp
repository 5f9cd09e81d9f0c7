#pragma once
// A game fixture with the authored snake in the scene, reset as a level load resets it.
#include "content/SnakeContent.hpp"
#include "game/snake/PlayerController.hpp"
#include "support/GameFixture.hpp"

namespace WyrmTest {

class SnakeFixture : public GameFixture {
protected:
    Wyrmpath::PlayerController* pc = nullptr;
    std::shared_ptr<Wyrmpath::PlayerCtrlData> ctrl = std::make_shared<Wyrmpath::PlayerCtrlData>();

    // A snake of `segments` segments, with the segment cap `cap`.
    void MakeSnake(int segments = 12, int cap = 50) {
        ctrl->NodeMaxLenght = cap;
        Wyrmpath::Content::SpawnWired("DataManager", [&](Engine::GameObject& go) {
            auto* dm = go.AddComponent<Wyrmpath::DataManager>();
            dm->GamePlayerCtrlData = ctrl;
            dm->GameDataCfg = std::make_shared<Wyrmpath::GameDataConfig>();
            dm->SkinCfgData = TestSkins();
        });
        Wyrmpath::Content::RegisterSnakeContent(rt());
        Engine::GameObject* snake = Engine::Instantiate(Engine::Resources::LoadTemplate(Wyrmpath::Content::kSnakePath));
        pc = snake->GetComponentInChildren<Wyrmpath::PlayerController>();
        pc->SegmentCount = segments;
        pc->Init();
    }

    Engine::Vector3 Seg(int i) const { return pc->wayPoints().at(static_cast<size_t>(i)).Trans->position(); }
    Engine::Vector3 Head() const { return pc->transform()->position(); }
};

}  // namespace WyrmTest
