#include "game/flow/GameManager.hpp"
#include <algorithm>
#include "game/ui/ResultPanel.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ads/AdsManager.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/data/DataManager.hpp"
#include "toolkit/audio/TarnAudioModule.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/flow/CameraManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/ResManager.hpp"
#include "game/items/LevelItem.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/ui/GamePanel.hpp"
#include "game/ui/MainPanel.hpp"
#include "toolkit/FPSDisplay.hpp"

namespace Wyrmpath {
using namespace Engine;

Engine::RuntimeLocal<EnumGameState> GameManager::GameState{EnumGameState::InitGame};
Engine::RuntimeLocal<Engine::Ref<GameManager>> GameManager::m_instance;

GameManager* GameManager::Instance() {
    if (!m_instance->get()) {
        Runtime* rt = Runtime::CurrentOrNull();
        if (!rt) return nullptr;
        m_instance = rt->scene().FindObjectOfType<GameManager>(true);
        if (!m_instance->get()) m_instance = GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    return m_instance->get();
}

bool GameManager::IsDebugRun() {
    if (m_instance->get()) return m_instance->get()->IsDebug;
    Runtime* rt = Runtime::CurrentOrNull();
    GameManager* gm = rt ? rt->scene().FindObjectOfType<GameManager>(true) : nullptr;
    return gm && gm->IsDebug;
}

double GameManager::PlayTime() {
    if (!m_instance->get())
        if (Runtime* rt = Runtime::CurrentOrNull()) m_instance = rt->scene().FindObjectOfType<GameManager>(true);
    GameManager* gm = m_instance->get();
    if (!gm) return 0.0;
    if (static_cast<int>(*GameState) < static_cast<int>(EnumGameState::Playing)) {
        gm->playStart_.reset();
        return 0.0;
    }
    // A state set without ChangeGameProcedure (a test) starts the clock when first read.
    if (!gm->playStart_) gm->playStart_ = Time::time();
    return std::max(0.0, Time::time() - *gm->playStart_);
}

void GameManager::Awake() {
    Application::SetTargetFrameRate(60);
    GameState = EnumGameState::InitGame;
    DataManager::InitPlayerData();
    DataManager::InitPlayerStatisData();
    // The stored sound switch holds from the start, not only once the settings are opened.
    if (auto* am = AudioManager::Instance()) am->Mute(!DataManager::PlayerData->IsAudio);
    if (!IsDebug)
        if (auto* fps = GetComponent<TarnTools::FPSDisplay>()) fps->SetEnabled(false);
}

static void PauseMusicGradually() {
    if (auto* am = AudioManager::Instance())
        if (am->AudioModule) am->AudioModule->PauseBackgroundMusic(true);
}

void GameManager::Start() {
    if (auto* rm = ResManager::Instance()) rm->InitGOPool();
    ChangeGameProcedure(EnumGameState::InitLevel);
}

void GameManager::OnDestroy() {
    if (m_instance->get() == this) m_instance->reset();
}

void GameManager::ChangeGameProcedure(EnumGameState gameState) {
    if (gameState == EnumGameState::InitGame) return;
    if (gameState == GameState) return;
    GameState = gameState;
    UIManager* ui = UIManager::Instance();
    // The in-play group shows only while playing.
    if (ui)
        if (auto* gp = ui->OpenUI<GamePanel>()) gp->ShowTop(false);
    switch (gameState) {
        case EnumGameState::InitLevel:
            playStart_.reset();
            if (auto* lm = LevelManager::Instance()) lm->LoadLevelScene();
            break;
        case EnumGameState::LoadedLevel:
            if (auto* ads = AdsManager::Instance()) ads->ShowMore(true);
            if (auto* am = AudioManager::Instance()) am->PlayBg(true);
            break;
        case EnumGameState::EndShow:
            if (auto* lm = LevelManager::Instance()) lm->StartCoroutine(lm->IEEndShow());
            break;
        case EnumGameState::Playing:
            if (!playStart_) playStart_ = runtime().time().fixedTime;
            if (auto* ads = AdsManager::Instance()) ads->ADPlan_Share_Capture();
            DataManager::AddPlayGameNum();
            if (ui) {
                ui->CloseUI<MainPanel>();
                if (auto* gp = ui->OpenUI<GamePanel>()) gp->ShowTop(true);
            }
            break;
        case EnumGameState::Fail:
            PauseMusicGradually();
            if (auto* ads = AdsManager::Instance()) ads->ADPlan_Share_Capture();
            StartCoroutine(ShowFailPanel());
            break;
        case EnumGameState::Win:
            PauseMusicGradually();
            if (auto* ads = AdsManager::Instance()) {
                ads->ShowMore(false);
                ads->ADPlan_Share_Capture();
            }
            if (auto* cm = CameraManager::Instance(); cm && cm->WinColored) cm->WinColored->SetActive(true);
            if (ui)
                if (auto* mp = ui->GetUI<MainPanel>()) mp->IsShowAdPlanInfo = true;
            DataManager::Statistic_PlayerWin();
            StartCoroutine(ShowWinPanel());
            break;
        default: break;
    }
}

void GameManager::Resurgence() {
    LevelManager* lm = LevelManager::Instance();
    PlayerController* pc = lm ? lm->PlayerController.get() : nullptr;
    if (pc) {
        const Vector3 pos = pc->transform()->position();
        hitColliders.fill(nullptr);
        // The nearest go first, so the hazard that killed is among those hidden however many
        // stand within reach.
        std::vector<Collider*> all = Physics::OverlapSphere(pos, 10.f, DataManager::PlayerCtrlData().ResurgenceMask);
        auto distance = [&pos](const Collider* c) {
            const Bounds b = c->bounds();
            return glm::length(glm::clamp(pos, b.min(), b.max()) - pos);
        };
        std::stable_sort(all.begin(), all.end(),
                         [&](const Collider* a, const Collider* b) { return distance(a) < distance(b); });
        const size_t hits = std::min(all.size(), hitColliders.size());
        std::copy_n(all.begin(), hits, hitColliders.begin());
        // Held as references: an OnDisable of one hit may destroy another. The whole item goes,
        // not just the part that holds the collider (a blade's disc without its housing).
        std::vector<Ref<Collider>> found(hitColliders.begin(), hitColliders.begin() + static_cast<std::ptrdiff_t>(hits));
        for (auto& c : found) {
            if (!c) continue;
            LevelItem* item = c->GetComponentInParent<LevelItem>();
            (item ? item->gameObject() : c->gameObject())->SetActive(false);
        }
        pc->Resurgence();
    }
    ChangeGameProcedure(EnumGameState::Playing);
}

IEnumerator GameManager::ShowResultPanel() {
    co_await WaitForSeconds(1.f);
    ++showPanelCount_;
    if (UIManager* ui = UIManager::Instance()) ui->OpenUI<ResultPanel>();
}

IEnumerator GameManager::ShowFailPanel() { co_await ShowResultPanel(); }
IEnumerator GameManager::ShowWinPanel() { co_await ShowResultPanel(); }

}  // namespace Wyrmpath
