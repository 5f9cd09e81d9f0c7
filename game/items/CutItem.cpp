#include "game/items/CutItem.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/flow/ResManager.hpp"
#include "game/items/ItemFeedback.hpp"
#include "game/snake/PlayerController.hpp"
#include "game/snake/SnakeBody.hpp"

namespace Wyrmpath {
using namespace Engine;

void CutItem::OnTriggerEnter(Collider& other) { Hit(*other.gameObject()); }

void CutItem::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject) Hit(*collision.gameObject);
}

void CutItem::Hit(GameObject& other) {
    if (GameManager::GameState != EnumGameState::Playing) return;
    const int64_t frame = Time::frameCount();
    if (frame != feedbackFrame_) {
        feedbackFrame_ = frame;
        PlayFeedback();
    }
    if (auto* pc = other.GetComponent<PlayerController>()) {
        if (auto* rm = ResManager::Instance()) rm->PlayFogEf(pc->transform()->position());
        if (auto* gm = GameManager::Instance()) gm->ChangeGameProcedure(EnumGameState::Fail);
        return;
    }
    if (auto* piece = other.GetComponent<SnakeBody>()) Cut(*piece);
}

void CutItem::PlayFeedback() const {
    if (auto* am = AudioManager::Instance()) {
        switch (LevelItem) {
            case EnumLevelItem::Dao: am->PlayAudio(EnumAudioType::Dao); break;
            case EnumLevelItem::Chui:
            case EnumLevelItem::Dici: am->PlayAudio(EnumAudioType::Chui); break;
            case EnumLevelItem::None: break;
        }
    }
    RequestVibration();
}

void CutItem::Cut(const SnakeBody& piece) {
    LevelManager* lm = LevelManager::Instance();
    if (lm && lm->PlayerController) lm->PlayerController->CutSnakeBody(piece);
}

}  // namespace Wyrmpath
