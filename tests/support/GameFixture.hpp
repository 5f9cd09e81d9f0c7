#pragma once
// EngineFixture plus what the game expects around it: an in-memory settings store and a data
// manager with small test records. The game's slots, records, bus and caches belong to the
// fixture's runtime, so every test starts from fresh ones.
#include <memory>
#include "content/MainScene.hpp"
#include "content/SkinContent.hpp"
#include "engine/io/SettingsStore.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/GameManager.hpp"
#include "support/EngineFixture.hpp"

namespace WyrmTest {

inline std::shared_ptr<Wyrmpath::SkinCfgData> TestSkins() {
    auto s = std::make_shared<Wyrmpath::SkinCfgData>();
    for (auto [id, q] : {std::pair{2, 0}, {1, 0}, {5, 0}, {3, 1}, {4, 2}}) {
        Wyrmpath::SkinCfg c;
        c.ID = id;
        c.Quality = q;
        s->SkinCfgs.push_back(c);
    }
    return s;
}

// Skins dressed in the real content: quality 0 {2, 1}, quality 1 {3, 8}, quality 2 {4}.
inline std::shared_ptr<Wyrmpath::SkinCfgData> ContentSkins() {
    namespace C = Wyrmpath::Content;
    auto s = std::make_shared<Wyrmpath::SkinCfgData>();
    for (auto [id, q] : {std::pair{2, 0}, {1, 0}, {3, 1}, {8, 1}, {4, 2}}) {
        Wyrmpath::SkinCfg c;
        c.ID = id;
        c.Quality = q;
        c.HeadPfb = C::SkinHeadPath(id);
        c.TrailPfb = C::SkinTailPath(id);
        c.BodyMesh = C::SkinBodyMeshPath(id);
        c.BodyMat = C::SkinBodyMatPath(id);
        c.SpriteItem = C::SkinIconPath(id);
        s->SkinCfgs.push_back(c);
    }
    return s;
}

class GameFixture : public EngineFixture {
protected:
    GameFixture() { store_ = &Engine::SettingsStore::Get(rt()); }

    // Moves the wall clock to a UTC time given as local ISO text (the fixture's zone is UTC).
    void SetClock(const std::string& iso) {
        auto l = Engine::ParseIsoLocal(iso);
        static_cast<Engine::ManualClock&>(rt().clock()).Set(rt().timeZone().ToUtc(*l) * 1000000000LL);
    }

    Wyrmpath::DataManager* MakeDataManager(std::shared_ptr<const Wyrmpath::SkinCfgData> skins = TestSkins()) {
        Wyrmpath::DataManager* dm = nullptr;
        Wyrmpath::Content::SpawnWired("DataManager", [&](Engine::GameObject& go) {
            dm = go.AddComponent<Wyrmpath::DataManager>();
            dm->GamePlayerCtrlData = std::make_shared<Wyrmpath::PlayerCtrlData>();
            dm->GameDataCfg = std::make_shared<Wyrmpath::GameDataConfig>();
            dm->SkinCfgData = std::move(skins);
        });
        return dm;
    }

    Engine::SettingsStore* store_ = nullptr;
};

}  // namespace WyrmTest
