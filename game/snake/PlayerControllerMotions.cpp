// PlayerController: the scripted motions at towers and at the finish.
#include <algorithm>
#include <cmath>
#include <memory>
#include "game/audio/AudioManager.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/CameraManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/FinishArea.hpp"
#include "game/items/FinishNumList.hpp"
#include "game/items/ItemFeedback.hpp"
#include "game/items/TowerItem.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath {
using namespace Engine;

namespace {
PathOptions ClimbPath() {
    PathOptions o;
    o.type = PathType::CatmullRom;
    o.resolution = 50;
    o.lookAhead = 0.01f;
    return o;
}

void PlayTower() {
    if (auto* am = AudioManager::Instance()) am->PlayAudio(EnumAudioType::Tower);
}
}  // namespace

void PlayerController::TirggerTowerItem(::Wyrmpath::TowerItem* towerItem) {
    if (_towerItem || !towerItem) return;
    _towerItem = towerItem;
    if (_rigidbody) _rigidbody->SetIsKinematic(true);
    struct Climb {
        float duration = 1.5f;
        float runTime = 1.5f;
        int oNum = 0;
        float vibTime = 1.3f;
        Ref<::Wyrmpath::TowerItem> tower;
    };
    auto c = std::make_shared<Climb>();
    c->oNum = towerItem->Num;
    c->vibTime = c->runTime - 0.2f;
    c->tower = towerItem;
    if (towerItem->ParticleSystem) towerItem->ParticleSystem->Play();
    PlayTower();
    towerTween_ = Tweens::Path(_transform.get(), towerItem->GetNodePosList(), c->duration, ClimbPath());
    // In the physics steps, where the head otherwise moves: the climb starts on the step that met
    // the tower and hands the head back on the same step at any frame rate.
    towerTween_.SetEase(Ease::Linear)
        .SetUpdateInFixedStep(true)
        .OnUpdate([this, c] {
            // Read from the motion's clock rather than summed frame times, so the last update
            // counts the tower down to 0 at any frame rate.
            c->runTime = std::max(0.f, c->duration - towerTween_.Elapsed());
            if (c->vibTime > c->runTime) {
                c->vibTime -= 0.2f;
                RequestVibration(100);
            }
            const int townerNum = static_cast<int>(std::ceil(c->runTime * 0.5f * static_cast<float>(c->oNum)));
            if (::Wyrmpath::TowerItem* t = c->tower.get(); t && t->Num != townerNum) {
                ChangeLength(EnumDoorNumType::Sub, t->Num - townerNum, 0);
                if (GameManager::GameState == EnumGameState::Fail) {
                    towerTween_.Pause();
                    towerTween_.Kill();
                    return;
                }
                t->Num = townerNum;
            }
            TrailMove();
            UpdateNodes();
        })
        .OnComplete([this, c] {
            if (c->tower) c->tower->Broken();
            _towerItem.reset();
            // The body was carried along the path while kinematic; it must not keep that speed
            // (the last leg goes down) once it is driven again.
            if (_rigidbody) {
                _rigidbody->SetVelocity(Vec3::zero);
                _rigidbody->SetAngularVelocity(Vec3::zero);
            }
        });
}

void PlayerController::TirggerFinishTower(::Wyrmpath::TowerItem* towerItem) {
    if (_towerItem || !towerItem) return;
    _towerItem = towerItem;
    if (_rigidbody) _rigidbody->SetIsKinematic(true);
    struct Climb {
        float duration = 3.f;
        float runTime = 3.f;
        float vibTime = 2.8f;
        bool isPlayAudio = false;
        Ref<::Wyrmpath::TowerItem> tower;
    };
    auto c = std::make_shared<Climb>();
    c->tower = towerItem;
    if (towerItem->ParticleSystem) towerItem->ParticleSystem->Play();
    if (auto* cm = CameraManager::Instance()) cm->LookAt(EnumCameraMode::EndShowTower, {towerItem->transform()});
    towerTween_ = Tweens::Path(_transform.get(), towerItem->GetNodePosList(), c->duration, ClimbPath());
    towerTween_.SetDelay(0.5f)
        .SetEase(Ease::Linear)
        .SetUpdateInFixedStep(true)
        .OnUpdate([this, c] {
            if (!c->isPlayAudio && c->vibTime < 1.7f) {
                c->isPlayAudio = true;
                PlayTower();
            }
            c->runTime = std::max(0.f, c->duration - towerTween_.Elapsed());
            if (c->vibTime > c->runTime) {
                c->vibTime -= 0.2f;
                RequestVibration(100);
            }
            TrailMove();
            UpdateNodes();
        })
        .OnComplete([this, c] {
            if (::Wyrmpath::TowerItem* t = c->tower.get()) {
                if (t->ParticleSystem) t->ParticleSystem->Stop();
                t->Broken();
            }
            _towerItem.reset();
            if (auto* gm = GameManager::Instance()) gm->ChangeGameProcedure(EnumGameState::Win);
        });
}

void PlayerController::MoveToEndPoint() {
    LevelManager* lm = LevelManager::Instance();
    ::Wyrmpath::FinishArea* fa = lm ? lm->FinishArea.get() : nullptr;
    if (!fa || !fa->Down_EndPoint) return;
    const Vector3 head = _transform->position();
    const Vector3 end = fa->Down_EndPoint->position();
    if (head.z > end.z) {
        if (GameManager::GameState == EnumGameState::MoveToFinishPoint)
            if (auto* gm = GameManager::Instance()) gm->ChangeGameProcedure(EnumGameState::EndShow);
        return;
    }
    const auto& ctrl = DataManager::PlayerCtrlData();
    _moveDirction.z = ctrl.SpeedV;
    if (std::fabs(head.x - end.x) > 0.2f)
        _moveDirction.x = head.x < end.x ? ctrl.SpeedH : -ctrl.SpeedH;
    else
        _moveDirction.x = 0.f;
    Move();
}

float PlayerController::DownDepth() const {
    double length = static_cast<double>(GetLength());
    LevelManager* lm = LevelManager::Instance();
    ::Wyrmpath::FinishArea* fa = lm ? lm->FinishArea.get() : nullptr;
    if (fa && fa->DownGO)
        if (auto* pads = fa->DownGO->GetComponentInChildren<FinishNumList>(true))
            length = std::min<double>(length, pads->LastPadNumber());
    return static_cast<float>(-0.3 * length) + _downOffset - 1.3f;
}

void PlayerController::MoveToDownEndPoint() {
    if (!IsMoveDown) return;
    LevelManager* lm = LevelManager::Instance();
    ::Wyrmpath::FinishArea* fa = lm ? lm->FinishArea.get() : nullptr;
    if (!fa || !fa->Down_ShowStartPoint) return;
    const auto& ctrl = DataManager::PlayerCtrlData();
    _moveDirction.x = 0.f;
    if (_transform->position().z < fa->Down_ShowStartPoint->position().z) {
        _moveDirction.y = 0.f;
        _moveDirction.z = ctrl.SpeedV;
        _transform->SetRotation(Quat::identity);
    } else {
        const float b = DownDepth();
        const float y = _transform->localPosition().y;
        if (y > b) {
            _moveDirction.z = 0.f;
            _moveDirction.y = std::fabs(y - b) > 20.f ? -2.f * ctrl.SpeedV : -ctrl.SpeedV;
            _transform->SetLocalEulerAngles({90.f, 0.f, 0.f});
        } else {
            _moveDirction = Vec3::zero;
            if (auto* gm = GameManager::Instance()) gm->ChangeGameProcedure(EnumGameState::Win);
        }
        if (_transform->position().y < _endVibNodeY) {
            RequestVibration();
            auto* dm = DataManager::Instance();
            _endVibNodeY -= dm && dm->GameDataCfg ? dm->GameDataCfg->EndNodeUnitY : 1.5f;
        }
    }
    _transform->SetPosition(_transform->position() + StepTime() * _moveDirction);
    Move();
}

}  // namespace Wyrmpath
