#include "content/MainScene.hpp"
#include "game/ads/ADUtilBeta.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/PlanManager.hpp"
#include "engine/audio/AudioClip.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/data/DataManager.hpp"
#include "toolkit/audio/TarnAudioModule.hpp"
#include "game/flow/GameManager.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

void RegisterContent(Runtime& rt, const std::string& assetsDir) {
    AudioClip::RegisterFolder(rt.resources(), assetsDir + "/sounds", "Wyrmpath/Sounds/");
}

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

void BuildMainScene(const GameConfigs& configs, const PlanSettings& plan) {
    SpawnWired("DataManager", [&](GameObject& go) {
        auto* dm = go.AddComponent<DataManager>();
        dm->GameDataCfg = configs.game;
        dm->GamePlayerCtrlData = configs.playerCtrl;
        dm->SkinCfgData = configs.skins;
    });
    SpawnWired("AudioManager", [&](GameObject& go) {
        auto* module = go.AddComponent<TarnTools::TarnAudioModule>();
        auto* am = go.AddComponent<AudioManager>();
        am->AudioModule = module;
        auto clip = [](const char* name) { return Resources::Load<AudioClip>(std::string("Wyrmpath/Sounds/") + name); };
        am->BG = clip("BG");
        am->Button = clip("Button");
        am->OnOff = clip("OnOff");
        am->Dao = clip("Dao");
        am->Door = clip("Door");
        am->Chui = clip("Chui");
        am->GetGem = clip("GetGem");
        am->Win = clip("Win");
        am->Fail = clip("Fail");
        am->Tower = clip("Tower");
    });
    SpawnWired("GameManager", [&](GameObject& go) {
        auto* gm = go.AddComponent<GameManager>();
        gm->IsDebug = false;
        gm->Debug_NoShowAds = false;
    });
    SpawnWired("AdsManager", [&](GameObject& go) { go.AddComponent<AdsManager>(); });
    SpawnWired("PlanManager", [&](GameObject& go) {
        auto* pm = go.AddComponent<PlanManager>();
        pm->AdType = PlanManager::ADTYPE::ButtonsAtOnce;
        pm->URL = plan.PlanBaseUrl();
        pm->PlanAPP_ID = plan.planId;
        pm->RequestTimeout = plan.timeoutSeconds;
    });
    SpawnWired("ADUtilBeta", [&](GameObject& go) {
        auto* sw = go.AddComponent<ADUtil::ADUtilBeta>();
        sw->URL = plan.SwitchUrl();
        sw->RequestTimeout = plan.timeoutSeconds;
    });
}

}  // namespace Wyrmpath::Content
