#include "content/MainScene.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/GameManager.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

void RegisterContent(Runtime& rt) { (void)rt; }

GameObject* SpawnWired(const std::string& name, const std::function<void(GameObject&)>& wire) {
    Scene& scene = Runtime::Current().scene();
    scene.HoldHooks();
    GameObject* go = scene.CreateObject(name);
    try {
        wire(*go);
    } catch (...) {
        scene.ReleaseHooks();
        throw;
    }
    scene.ReleaseHooks();
    if (!scene.hooksHeld()) scene.Activate(go);
    return go;
}

void BuildMainScene(const GameConfigs& configs) {
    SpawnWired("DataManager", [&](GameObject& go) {
        auto* dm = go.AddComponent<DataManager>();
        dm->GameDataCfg = configs.game;
        dm->GamePlayerCtrlData = configs.playerCtrl;
        dm->SkinCfgData = configs.skins;
    });
    SpawnWired("GameManager", [&](GameObject& go) {
        auto* gm = go.AddComponent<GameManager>();
        gm->IsDebug = false;
        gm->Debug_NoShowAds = false;
    });
}

}  // namespace Wyrmpath::Content
