#include "content/MainScene.hpp"
#include "content/BackKey.hpp"
#include "content/CameraShows.hpp"
#include "content/DailyRewardContent.hpp"
#include "content/RewardContent.hpp"
#include "game/ads/RewardTables.hpp"
#include "game/rewards/Day7.hpp"
#include "game/rewards/Roulette.hpp"
#include "content/ShopUiContent.hpp"
#include "content/SkinContent.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIShowController.hpp"
#include "content/EffectContent.hpp"
#include "content/ImpactContent.hpp"
#include "content/LevelContent.hpp"
#include "content/PanelContent.hpp"
#include "content/PopupFlowContent.hpp"
#include "content/Palette.hpp"
#include "content/Shapes.hpp"
#include "content/SnakeContent.hpp"
#include "game/ads/ADUtilBeta.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/ads/PlanManager.hpp"
#include "engine/audio/AudioClip.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/data/DataManager.hpp"
#include "toolkit/audio/TarnAudioModule.hpp"
#include "content/ItemContent.hpp"
#include "content/SnakeBodyContent.hpp"
#include "engine/camera/CameraRig.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/TextMesh3D.hpp"
#include "game/flow/CameraManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/ResManager.hpp"
#include "game/snake/PlayerController.hpp"
#include "toolkit/FPSDisplay.hpp"
#include "toolkit/pool/GOPoolManager.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

void RegisterContent(Runtime& rt, const std::string& assetsDir) {
    if (!assetsDir.empty()) AudioClip::RegisterFolder(rt.resources(), assetsDir + "/sounds", "Wyrmpath/Sounds/");
    RegisterSnakeBodyContent(rt);
    RegisterLevelContent(rt);
    // After the ground pieces: the finish area is built from them.
    RegisterItemContent(rt);
    RegisterSnakeContent(rt);
    RegisterEffectContent(rt);
    RegisterSkinContent(rt, assetsDir);
    RegisterShopUiContent(rt);
    RegisterPanelContent(rt);
    RegisterRewardContent(rt);
    RegisterDailyRewardContent(rt);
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

namespace {

// A virtual camera object: the brain on the main camera takes its view from whichever is shown.
// Until it has a target it waits where it would frame the start line from.
GameObject* AddRigCamera(Transform* parent, const std::string& name, const Vector3& offset, float damping) {
    GameObject* go = GameObject::Create(name, parent);
    auto* vc = go->AddComponent<VirtualCamera>();
    vc->followOffset = offset;
    vc->damping = damping;
    go->transform()->SetPosition(offset);
    go->transform()->LookAt(Vector3(0.f));
    return go;
}

VirtualCamera* RigOf(const Ref<GameObject>& go) { return go ? go->GetComponent<VirtualCamera>() : nullptr; }

void BuildCameraRig(GameObject& go) {
    Transform* t = go.transform();
    auto* cm = go.AddComponent<CameraManager>();
    auto* shake = go.AddComponent<ImpulseSource>();
    // Slow enough to be drawn at 20 frames a second: a faster swing, sampled that rarely, reads
    // as a different, slower jitter than it does at 60.
    shake->duration = 0.45f;
    shake->frequency = 7.f;
    // Play: high behind, the snake in the lower third and two or three rows of walls ahead. A
    // tower climb lifts the snake by up to six units in a second and a half: the view rises
    // slowly and turns softly, so the track holds still while the snake goes over the top.
    // (The play view's spring trails the head by a quarter second's run along the track.)
    cm->MainCineCamera = AddRigCamera(t, "MainCineCamera", {0.f, 9.f, -8.75f}, 0.25f);
    RigOf(cm->MainCineCamera)->verticalDamping = 0.9f;
    RigOf(cm->MainCineCamera)->lookAtDamping = 0.3f;
    cm->MainCineCamera->AddComponent<PlayView>();
    // End show: high behind and a little to the right, aimed past the head at the shaft's mouth,
    // so the snake at the edge and the first pad with its number are both in the picture.
    cm->EndShowCamera = AddRigCamera(t, "EndShowCamera", {1.5f, 6.5f, -9.f}, 0.5f);
    RigOf(cm->EndShowCamera)->lookAtOffset = {0.6f, -1.5f, 3.f};
    RigOf(cm->EndShowCamera)->blendAboutAim = true;
    cm->EndShowCamera->AddComponent<EdgeView>();
    // Finish: over the deck's edge and down the shaft's mouth above the diving head, on the side
    // of the pads' numbers (the dive view places it).
    cm->FinishCamera = AddRigCamera(t, "FinishCamera", {3.5f, 3.f, -11.f}, 0.3f);
    RigOf(cm->FinishCamera)->lookAtOffset = {0.4f, -1.f, 0.f};
    RigOf(cm->FinishCamera)->blendAboutAim = true;
    cm->FinishCamera->AddComponent<DiveView>();
    // Finish tower: back, high (over the finish gate) and to the side, framing the tower and the
    // snake together (the snake is wired in as the second target once it exists).
    cm->EndShowTowerCamera = AddRigCamera(t, "EndShowTowerCamera", {3.2f, 7.5f, -12.5f}, 0.6f);
    RigOf(cm->EndShowTowerCamera)->groupWeight = 0.5f;
    RigOf(cm->EndShowTowerCamera)->lookAtOffset = {0.f, 0.5f, 0.f};
    RigOf(cm->EndShowTowerCamera)->lookAtDamping = 0.4f;
    RigOf(cm->EndShowTowerCamera)->blendAboutAim = true;
    cm->EndShowTowerCamera->AddComponent<TowerView>();
    GameObject* confetti = GameObject::Create("WinColored", t);
    std::vector<std::shared_ptr<Material>> paper;
    for (uint32_t hex : {0xFFE03Au, 0xFF4D6Du, 0x3EC6FFu, 0x35E0A1u, 0xB070FFu, 0xFF9A3Cu}) {
        auto m = PaletteMaterial("Confetti", Color::Hex(hex));
        m->doubleSided = true;
        m->emission = Color(0.12f, 0.12f, 0.12f, 0.f);
        paper.push_back(m);
    }
    confetti->AddComponent<ConfettiShower>()->Build(90, paper);
    confetti->SetActive(false);
    cm->WinColored = confetti;

    // The brain aims its object straight at the target; the lens below it looks a little higher,
    // so the target sits in the lower part of a portrait screen with the way ahead above it.
    GameObject* camera = GameObject::Create("Main Camera", t);
    auto* brain = camera->AddComponent<CameraBrain>();
    // The views hand over among themselves without a jump; a shake turns the view.
    brain->defaultBlend = 0.8f;
    brain->blendStyle = CameraBlendStyle::Cut;
    brain->impulseTurns = 3.5f;
    GameObject* lens = GameObject::Create("Lens", camera->transform());
    lens->SetTag("MainCamera");
    lens->transform()->SetLocalEulerAngles({-kLensTilt, 0.f, 0.f});
    auto* cam = lens->AddComponent<Camera>();
    cam->backgroundColor = Color::Hex(0xDDF3FF);
    cam->fieldOfView = kLensFieldOfView;
}

}  // namespace

void BuildMainScene(const GameConfigs& configs, const PlanSettings& plan, bool isDebug) {
    // Labels that face the camera (the pads' numbers, the amounts a win pays) turn to the view.
    TextMesh3D::SetCameraRotationSource([]() -> std::optional<Quaternion> {
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;
        return cam->transform()->rotation();
    });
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
        go.AddComponent<TarnTools::FPSDisplay>()->IsShow = true;
        auto* gm = go.AddComponent<GameManager>();
        gm->IsDebug = isDebug;
        gm->Debug_NoShowAds = false;
    });
    SpawnWired("GOPoolManager", [](GameObject& go) { go.AddComponent<TarnTools::GOPoolManager>(); });
    SpawnWired("ResManager", [](GameObject& go) {
        auto* rm = go.AddComponent<ResManager>();
        rm->FogEfPfb = Resources::LoadTemplate(kFogEffectPath);
        rm->LevelUpEfPfb = Resources::LoadTemplate(kLevelUpEffectPath);
        rm->LevelDownEfPfb = Resources::LoadTemplate(kLevelDownEffectPath);
    });
    SpawnWired("CameraManager", BuildCameraRig);
    SpawnWired("Sun", [](GameObject& go) {
        // High, from behind the camera's left: faces towards the camera stay lit, and shadows
        // fall ahead and to the right where the chase camera sees them.
        go.transform()->SetRotation(Euler(45, 50, 0));
        auto* light = go.AddComponent<Light>();
        light->color = Color::Hex(0xFFF6E8);
        light->intensity = 0.95f;
    });
    RenderSettings& look = RenderSettings::current();
    // Ambient plus sun stays near full brightness on lit faces, so shadows have room to show.
    look.ambientSkyColor = Color::Hex(0x9DB2CF);
    look.ambientGroundColor = Color::Hex(0xB4A9BF);
    look.shadowStrength = 0.65f;
    look.shadowSoftness = 2.f;
    look.fog = true;
    look.fogColor = Color::Hex(0xDDF3FF);
    look.fogStartDistance = 35.f;
    look.fogEndDistance = 110.f;
    look.skyGradient = true;
    look.skyTopColor = Palette::kSkyTop;
    look.skyHorizonColor = Palette::kSkyHorizon;
    GameObject* snake = Instantiate(Resources::LoadTemplate(kSnakePath));
    snake->SetName("Snake");
    if (auto* cm = CameraManager::Instance())
        if (auto* pc = snake->GetComponentInChildren<PlayerController>(true))
            if (VirtualCamera* vc = RigOf(cm->EndShowTowerCamera)) vc->group = pc->transform();
    SpawnWired("LevelManager", [&](GameObject& go) {
        auto* lm = go.AddComponent<LevelManager>();
        lm->PlayerController = snake->GetComponentInChildren<PlayerController>(true);
        lm->FinishAreaPfb = Resources::LoadTemplate(kFinishAreaPath);
    });
    SpawnWired("AdsManager", [&](GameObject& go) {
        auto* ads = go.AddComponent<AdsManager>();
        if (configs.rewards) configs.rewards->ApplyTo(*ads);
    });
    SpawnWired("ADUtilBeta", [&](GameObject& go) {
        auto* sw = go.AddComponent<ADUtil::ADUtilBeta>();
        sw->URL = plan.switchUrl();
        sw->requestTimeout = plan.timeoutSeconds;
    });
    GameObject* stage = BuildSkinStage();
    GameObject* ui = BuildUi();
    if (auto* manager = ui->GetComponent<UIManager>()) manager->UICameraShowGO = stage;
    if (AdsManager* ads = AdsManager::Instance()) ads->objui = BuildCoinNoHint(ui->transform());
    // The plan manager comes after the canvas: it holds the popups placed there.
    RewardPopups popups = BuildRewardPopups(ui->transform());
    SpawnWired("PlanManager", [&](GameObject& go) {
        auto* pm = go.AddComponent<PlanManager>();
        pm->AdType = PlanManager::ADTYPE::ButtonsAtOnce;
        pm->URL = plan.planBaseUrl();
        pm->PlanAPP_ID = plan.planId;
        pm->requestTimeout = plan.timeoutSeconds;
        if (configs.rewards) configs.rewards->ApplyTo(*pm);
        pm->_Day7 = popups.day7;
        pm->_Roulette = popups.roulette;
        pm->_CoinTemplate = Resources::LoadTemplate(kCoinPath);
        if (Transform* coin = ui->transform()->Find("TopPanel/CoinPill/CoinIcon")) pm->_endTran = coin;
        ShowRewardTables(popups, pm->_RewardTypes, pm->_RewardData,
                         configs.rewards ? configs.rewards->RouletteSkinIds : AdsManager::Instance()->RouletteSkinIds);
        // The skin day shows the advert showcase, which the sign-in dresses in its skin.
        if (popups.day7)
            if (auto* show = stage->GetComponent<UIShowController>())
                ShowSkinDay(*popups.day7, pm->_RewardTypes, show->AdsRawImg);
    });
    BuildSkinReveal(ui->transform());
    BuildAppNetwork(ui->transform());
    BuildBackKey(ui->transform());
    BuildPlanTestCanvas(isDebug);
}

}  // namespace Wyrmpath::Content
