#include "game/flow/LevelManager.hpp"
#include "game/flow/LevelDresser.hpp"
#include "game/ui/MainPanel.hpp"
#include "game/ui/UIManager.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/CameraManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/items/FinishArea.hpp"
#include "game/items/ItemRecord.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath {
using namespace Engine;

Engine::RuntimeLocal<Engine::Ref<LevelManager>> LevelManager::instance_;

void LevelManager::Awake() { instance_ = this; }

void LevelManager::OnDestroy() {
    if (instance_->get() == this) instance_->reset();
}

int LevelManager::ChooseLevelIndex(int level, int count) {
    if (level < count) return level;
    if (count >= 2) return (level % (count - 1)) + 1;
    return level;
}

void LevelManager::LoadLevelScene() {
    auto* dm = DataManager::Instance();
    const int count = dm && dm->GameDataCfg ? static_cast<int>(dm->GameDataCfg->LevelCfgDatas.size()) : 0;
    const int levelId = ChooseLevelIndex(DataManager::PlayerData->Level, count);
    if (levelId < 0 || levelId >= count) {
        // Fewer than two levels cannot cycle: nothing to build for this player level.
        Log::Error("no level record for player level " + std::to_string(DataManager::PlayerData->Level) + " (" +
                   std::to_string(count) + " configured)");
        return;
    }
    chosenIndex_ = levelId;
    StartCoroutine(LoadingLevelScene(levelId));
}

IEnumerator LevelManager::LoadStep() {
    loadStepDue_ += kLoadStepSeconds;
    // Frame times summed in floats land a hair short of a step.
    while (Time::time() + 1e-6 < loadStepDue_) co_await WaitForEndOfFrame();
}

IEnumerator LevelManager::LoadingLevelScene(int levelId) {
    Log::Message("加载场景");
    if (auto* ui = UIManager::Instance()) ui->ShowLoadingPanel(true);
    if (PlayerController) PlayerController->Init();
    if (!FinishArea && FinishAreaPfb) {
        GameObject* clone = Instantiate(FinishAreaPfb, transform());
        clone->SetName("FinishArea");
        FinishArea = clone->GetComponent<::Wyrmpath::FinishArea>();
    }
    if (FinishArea) FinishArea->UpdateFinish();
    co_await WaitForEndOfFrame();
    // The load's steps count from here, the end of the frame that began it.
    loadStepDue_ = Time::time();

    if (LevelController) co_await LevelController->DestroySelf();

    auto* dm = DataManager::Instance();
    if (!dm || !dm->GameDataCfg || levelId < 0 || levelId >= static_cast<int>(dm->GameDataCfg->LevelCfgDatas.size()))
        co_return;
    // The root's template, when content registers one, brings the level's dressers.
    const std::string rootName = "Level_" + std::to_string(levelId + 1);
    const Prefab rootPfb = Resources::LoadTemplate(kLevelRootPath);
    GameObject* root = rootPfb ? Instantiate(rootPfb) : GameObject::Create(rootName);
    root->SetName(rootName);
    auto* controller = root->AddComponent<::Wyrmpath::LevelController>();
    LevelController = controller;
    root->transform()->SetParent(transform(), true);
    controller->LevelCfgData = dm->GameDataCfg->LevelCfgDatas[static_cast<size_t>(levelId)];
    co_await controller->GenLevelInfo();

    co_await LoadStep();

    if (PlayerController) {
        PlayerController->Init();
        if (auto* cm = CameraManager::Instance())
            cm->LookAt(EnumCameraMode::Main, {PlayerController->CameraTarget.get()});
    }
    co_await WaitForSeconds(1.f);

    ++loadCount_;
    if (auto* ui = UIManager::Instance()) {
        ui->OpenUI<MainPanel>();
        ui->ShowLoadingPanel(false);
    }
    if (auto* gm = GameManager::Instance()) gm->LoadedLevel();
}

void LevelManager::EndShow() { StartCoroutine(IEEndShow()); }

IEnumerator LevelManager::IEEndShow() {
    if (auto* cm = CameraManager::Instance(); cm && PlayerController)
        cm->LookAt(EnumCameraMode::EndShow, {PlayerController->transform()});
    co_await WaitForSeconds(2.f);
    if (PlayerController) {
        PlayerController->IsMoveDown = true;
        if (auto* cm = CameraManager::Instance()) cm->LookAt(EnumCameraMode::Finish, {PlayerController->transform()});
    }
}

void LevelManager::AddPlayerNode(int num) {
    if (PlayerController) PlayerController->AddNode(num);
}

float LevelManager::GetCurLevelProgress() const {
    if (!PlayerController || !FinishArea) return 0.f;
    const float finishZ = FinishArea->transform()->position().z;
    // A finish at z = 0 has no progress to measure (and would divide by zero).
    if (finishZ == 0.f) return 0.f;
    return PlayerController->transform()->position().z / finishZ;
}

// ---- LevelController

void LevelController::Awake() { _transform = transform(); }

IEnumerator LevelController::NextLoadStep() {
    if (LevelManager* lm = LevelManager::Instance())
        co_await lm->LoadStep();
    else
        co_await WaitForEndOfFrame();
}

Transform* LevelController::NewGroup(const char* name) {
    if (Transform* old = _transform->Find(name); old && old->parent() == _transform.get())
        DestroyImmediate(old->gameObject());
    GameObject* group = GameObject::Create(name);
    group->transform()->SetParent(_transform.get(), true);
    return group->transform();
}

void LevelController::Place(GameObject& clone, const LevelItemCfg& cfg) {
    clone.SetName(cfg.ItemName);
    Transform* t = clone.transform();
    t->SetLocalPosition(cfg.Position);
    const Quaternion& q = cfg.Rotate;
    // An unauthored rotation is all zero, which is no rotation at all: read it as none.
    const bool zero = q.w == 0.f && q.x == 0.f && q.y == 0.f && q.z == 0.f;
    t->SetLocalRotation(zero ? Quat::identity : glm::normalize(q));
    t->SetLocalScale(cfg.Scale);
}

IEnumerator LevelController::GenLevelInfo() {
    co_await NextLoadStep();
    // The record is shared and outlives this sequence.
    std::shared_ptr<const ::Wyrmpath::LevelCfgData> cfg = LevelCfgData;
    if (!cfg) co_return;
    for (LevelDresser* dresser : gameObject()->GetComponents<LevelDresser>()) dresser->Dress(*cfg);

    Ref<Transform> grounds = NewGroup("Grounds");
    for (const LevelItemCfg& g : cfg->LevelGroundCfgs) {
        if (!grounds) co_return;
        if (Prefab pfb = Resources::LoadTemplate(LevelManager::kGroundPath + g.ItemName)) {
            GameObject* clone = Instantiate(pfb, grounds.get());
            Place(*clone, g);
        }
        co_await NextLoadStep();
    }

    Ref<Transform> items = NewGroup("Items");
    for (const LevelItemCfg& it : cfg->LevelItemCfgs) {
        if (!items) co_return;
        if (Prefab pfb = Resources::LoadTemplate(LevelManager::kItemPath + it.ItemName)) {
            GameObject* clone = Instantiate(pfb, items.get());
            Place(*clone, it);
            ApplyItemRecord(*clone, it);
        }
        co_await NextLoadStep();
    }

    LevelManager* lm = LevelManager::Instance();
    if (lm && lm->FinishArea) {
        Transform* fa = lm->FinishArea->transform();
        fa->SetParent(_transform.get(), true);
        fa->SetLocalPosition(cfg->FinishPos);
        co_await NextLoadStep();
    }
}

IEnumerator LevelController::DestroySelf() {
    if (LevelManager* lm = LevelManager::Instance(); lm && lm->FinishArea)
        lm->FinishArea->transform()->SetParent(lm->transform(), true);
    co_await NextLoadStep();
    Log::Message("销毁场景控制器");
    Destroy(gameObject());
}

}  // namespace Wyrmpath
