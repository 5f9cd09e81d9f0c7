#include "game/ui/GamePanel.hpp"
#include <cmath>
#include <string>
#include "game/data/DataManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SnakeJoystick.hpp"

namespace Wyrmpath {
using namespace Engine;

void GamePanel::ShowTop(bool isShow) {
    if (GamePlayingGO) GamePlayingGO->SetActive(isShow);
}

void GamePanel::OnShow() {
    UIPanel::OnShow();
    if (LevelText) LevelText->text = std::to_string(DataManager::PlayerData->Level + 1);
    if (LevelProgresImg) LevelProgresImg->fillAmount = 0.f;
}

Vector2 GamePanel::ForwardJoystick() {
    SnakeJoystick& shared = SnakeJoystick::Shared();
    FloatingJoystick* stick = Joystick.get();
    const bool steering = stick && (stick->isHeld() || stick->Direction() != Vector2(0.f));
    if (steering) {
        shared.Set(stick->Horizontal(), stick->Vertical());
        forwarding_ = true;
    } else if (forwarding_) {
        // The finger lifted: the snake stops steering. Values set by a script stay untouched.
        shared.Reset();
        forwarding_ = false;
    }
    return {shared.Horizontal(), shared.Vertical()};
}

void GamePanel::OnDisable() {
    if (forwarding_) SnakeJoystick::Shared().Reset();
    forwarding_ = false;
}

void GamePanel::Update() {
    const Vector2 stick = ForwardJoystick();
    if (GameManager::GameState == EnumGameState::Playing) {
        if (LevelProgresImg)
            if (auto* lm = LevelManager::Instance()) LevelProgresImg->fillAmount = lm->GetCurLevelProgress();
    } else if (GameManager::GameState == EnumGameState::LoadedLevel) {
        if (std::abs(stick.x) > kStartDeflection || std::abs(stick.y) > kStartDeflection)
            if (auto* gm = GameManager::Instance()) gm->ChangeGameProcedure(EnumGameState::Playing);
    }
    if (GamePlayingGO && GamePlayingGO->activeSelf() && NumText)
        if (auto* lm = LevelManager::Instance(); lm && lm->PlayerController)
            NumText->text = std::to_string(lm->PlayerController->GetLength()) + " m";
}

}  // namespace Wyrmpath
