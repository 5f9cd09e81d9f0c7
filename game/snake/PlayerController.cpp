#include "game/snake/PlayerController.hpp"
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include "game/data/DataManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/ResManager.hpp"
#include "game/items/TowerItem.hpp"
#include "game/snake/SnakeBody.hpp"

namespace Wyrmpath {
using namespace Engine;

namespace {
const GameDataConfig* GameCfg() {
    auto* dm = DataManager::Instance();
    return dm && dm->GameDataCfg ? dm->GameDataCfg.get() : nullptr;
}
}  // namespace

void PlayerController::Awake() {
    _transform = transform();
    _rigidbody = GetComponent<Rigidbody>();
}

float PlayerController::StepTime() const { return Time::fixedDeltaTime(); }

void PlayerController::Init() {
    IsMoveDown = false;
    _joystick = &SnakeJoystick::Shared();
    _transform->SetLocalPosition({0, 0, -10});
    if (_rigidbody) _rigidbody->SetIsKinematic(false);
    _snakeBodySurLength = 0;
    const GameDataConfig* cfg = GameCfg();
    _endVibNodeY = cfg ? cfg->EndNodeInitY : -3.3f;
    if (GeneratedTrans) {
        for (int i = GeneratedTrans->childCount() - 1; i >= 0; --i) Destroy(GeneratedTrans->GetChild(i)->gameObject());
    }
    _wayPoints.clear();
    _firstSegment.reset();
    AddNode(StartSegments(SegmentCount));
    InitPlayerPosList();
}

void PlayerController::InitPlayerPosList() {
    _playerPosList.clear();
    _playerPosList.reserve(_MaxListNumebr + 1);
    for (size_t i = _wayPoints.size(); i-- > 0;)
        if (Transform* t = Segment(i)) _playerPosList.push_back(t->position());
    _listIndex = 0;
    UpdateNodes();
    if (TrailTrans && _wayPoints.size() >= 2) {
        Transform* last = Segment(_wayPoints.size() - 1);
        Transform* before = Segment(_wayPoints.size() - 2);
        if (last && before) {
            TrailTrans->SetPosition(last->position());
            TrailTrans->LookAt(*before);
        }
    }
}

void PlayerController::FixedUpdate() {
    switch (GameManager::GameState) {
        case EnumGameState::InitLevel:
            if (_transform->position().z < 0.f) NormalMove();
            break;
        case EnumGameState::Playing:
            if (_towerItem) break;
            if (_rigidbody) _rigidbody->SetIsKinematic(false);
            NormalMove();
            break;
        case EnumGameState::MoveToFinishPoint:
            if (_rigidbody) _rigidbody->SetIsKinematic(false);
            MoveToEndPoint();
            break;
        case EnumGameState::EndShow:
            if (_rigidbody) _rigidbody->SetIsKinematic(true);
            MoveToDownEndPoint();
            break;
        case EnumGameState::Fail:
            if (_rigidbody) _rigidbody->SetIsKinematic(true);
            break;
        default: break;
    }
}

void PlayerController::NormalMove() {
    const auto& ctrl = DataManager::PlayerCtrlData();
    const float dt = StepTime();
    _moveDirction.z = ctrl.SpeedV;
    if (_joystick) {
        _moveDirction.x = _joystick->Horizontal() * ctrl.SpeedH;
        if (std::fabs(_transform->position().x + _moveDirction.x * dt) >= ctrl.MoveXLimit) _moveDirction.x = 0.f;
    }
    Move();
}

void PlayerController::Move() {
    const Vector3 target = _transform->position() + StepTime() * _moveDirction;
    if (_rigidbody) {
        // The head goes where it is driven: a knock from something solid (a falling piece) must
        // not leave it a speed that no gravity or drag ever takes away.
        if (!_rigidbody->isKinematic()) {
            _rigidbody->SetVelocity(Vector3(0.f));
            _rigidbody->SetAngularVelocity(Vector3(0.f));
        }
        _rigidbody->MovePosition(target);
    } else {
        _transform->SetPosition(target);
    }
    const EnumGameState s = GameManager::GameState;
    if (s == EnumGameState::InitLevel || s == EnumGameState::Playing || s == EnumGameState::MoveToFinishPoint)
        _transform->SetRotation(Quat::identity);
    TrailMove();
}

void PlayerController::TrailMove() {
    playerPos = _transform->position();
    if (Distance(playerPos, _lastPos) > 0.01f) {
        if (_playerPosList.size() < static_cast<size_t>(_MaxListNumebr + 1)) {
            _playerPosList.push_back(playerPos);
        } else {
            if (_listIndex >= _MaxListNumebr + 1) _listIndex = 0;
            _playerPosList[static_cast<size_t>(_listIndex)] = playerPos;
            ++_listIndex;
        }
        _lastPos = playerPos;
        if (_firstSegment && FollowPoint) _firstSegment->SetPosition(FollowPoint->position());
        for (size_t k = 1; k < _wayPoints.size(); ++k) TrailItemMove2(static_cast<int>(k), playerPos);
    }
    if (_wayPoints.size() >= 2 && TrailTrans) {
        Transform* last = Segment(_wayPoints.size() - 1);
        Transform* before = Segment(_wayPoints.size() - 2);
        if (last && before) {
            TrailTrans->SetPosition(last->position());
            TrailTrans->LookAt(*before);
        }
    }
}

void PlayerController::TrailItemMove2(int number, const Vector3& selfPos) {
    if (number < 1 || static_cast<size_t>(number) >= _wayPoints.size()) return;
    NodePoint& np = _wayPoints[static_cast<size_t>(number)];
    Transform* seg = np.Trans.get();
    if (!seg) return;
    seg->SetLocalRotation(Quat::identity);
    if (number == 1) {
        seg->SetPosition(selfPos);
        // The body's cross-sections turn with the segments' up vectors: the first ones take the
        // head's, the rest hand theirs down the chain, so a body going straight up or down keeps
        // one steady twist instead of flipping between neighbours.
        seg->SetRotation(_transform->rotation());
        return;
    }
    Transform* ahead = Segment(static_cast<size_t>(number - 1));
    if (!ahead) return;
    const Vector3 p = ahead->position();
    const size_t len = _playerPosList.size();
    if (len > 0) {
        // One lap of the ring at most: a segment whose leader left the recorded path stops
        // where the lap ends instead of circling for ever.
        Vector3 pos = seg->position();
        for (size_t steps = 0; steps <= len && Distance(pos, p) > SegmentSpacing + 0.01f; ++steps) {
            if (np.Id < 0 || static_cast<size_t>(np.Id) >= len) np.Id = 0;
            pos = _playerPosList[static_cast<size_t>(np.Id)];
            ++np.Id;
        }
        seg->SetPosition(pos);
    }
    seg->LookAt(*ahead, ahead->up());
}

void PlayerController::LateUpdate() {
    if (!_towerItem) UpdateNodes();
    if (CameraTarget) {
        float t = Mathf::Clamp01(std::min(static_cast<float>(_wayPoints.size()) / 20.f, 1.f));
        CameraTarget->SetLocalPosition(CameraMaxPos * t);
    }
    UpdateDrawnNodes();
}

void PlayerController::UpdateDrawnNodes() {
    Engine::Spline* drawn = drawSpline.get();
    if (!drawn || !GeneratedTrans || _wayPoints.empty()) return;
    const Matrix4x4 toLocal = GeneratedTrans->worldToLocalMatrix();
    const int n = std::min(drawn->nodeCount(), static_cast<int>(_wayPoints.size()));
    for (int i = 0; i < n; ++i) {
        Transform* seg = Segment(static_cast<size_t>(i));
        if (!seg) continue;
        SplineNode& node = *drawn->nodes()[static_cast<size_t>(i)];
        const Vector3 local = Vector3(toLocal * Vector4(seg->drawnPosition(), 1.f));
        if (Distance(node.position(), local) > 0.001f) {
            node.SetPositionQuiet(local);
            node.SetUpQuiet(seg->drawnRotation() * Vec3::up);
        }
    }
    if (drawSmoother) drawSmoother->SmoothAll();
    for (int i = 0; i < n; ++i) drawn->nodes()[static_cast<size_t>(i)]->Flush();
}

void PlayerController::UpdateNodes() {
    if (_wayPoints.empty()) return;
    // The segments first (the first one is held at the follow point), then the spline from them.
    if (_firstSegment && FollowPoint)
        _firstSegment->SetPositionAndRotation(FollowPoint->position(), _transform->rotation());
    Engine::Spline* spline = Spline.get();
    if (!spline) return;
    const int n = std::min(spline->nodeCount(), static_cast<int>(_wayPoints.size()));
    for (int i = 0; i < n; ++i) {
        Transform* seg = Segment(static_cast<size_t>(i));
        if (!seg) continue;
        SplineNode& node = *spline->nodes()[static_cast<size_t>(i)];
        const Vector3 local = seg->localPosition();
        if (Distance(node.position(), local) > 0.001f) {
            node.SetPositionQuiet(local);
            node.SetUpQuiet(seg->up());
        }
    }
    // The smoother tells the curves of every node it moved or turned; what it did not reach
    // is told here.
    if (smoother) smoother->SmoothAll();
    for (int i = 0; i < n; ++i) spline->nodes()[static_cast<size_t>(i)]->Flush();
}

void PlayerController::UpdateSpline() {
    std::erase_if(_wayPoints, [](const NodePoint& p) { return !p.Trans || p.Trans->gameObject()->destroying(); });
    // Both splines take their node count from the segments: the drawn one is not a copy of the
    // other. New nodes take their places at the next UpdateNodes and UpdateDrawnNodes.
    const int count = static_cast<int>(_wayPoints.size());
    for (Engine::Spline* spline : {Spline.get(), drawSpline.get()}) {
        if (!spline) continue;
        while (spline->nodeCount() < count) spline->AddNode(std::make_shared<SplineNode>(Vec3::zero, Vec3::zero));
        while (spline->nodeCount() > count && spline->nodeCount() > 2) spline->RemoveNode(spline->nodes().back());
    }
}

void PlayerController::AddNode(int num) {
    AddSegments(num);
    UpdateSpline();
}

void PlayerController::CutNode(int num) {
    CutSegments(num);
    UpdateSpline();
}

void PlayerController::AddSegments(int num) {
    const int count0 = static_cast<int>(_wayPoints.size());
    if (count0 >= kHardSegmentLimit) return;
    Vector3 r{0.f};
    if (!_wayPoints.empty() && Segment(_wayPoints.size() - 1))
        r = Segment(_wayPoints.size() - 1)->position();
    else if (FollowPoint)
        r = FollowPoint->position();
    // The hard limit bounds a single step too: a big multiply builds up to it, the rest is surplus.
    const int cap = std::min(DataManager::PlayerCtrlData().NodeMaxLenght, kHardSegmentLimit);
    if (static_cast<int64_t>(count0) + num > cap) {
        const int64_t extra = static_cast<int64_t>(num) - std::max(0, cap - count0);
        // Segments plus surplus must stay a 32-bit length.
        _snakeBodySurLength = static_cast<int>(std::min<int64_t>(INT_MAX - count0, _snakeBodySurLength + extra));
        num = cap - count0;
    }
    if (num < 1) return;
    float z = r.z;
    for (int i = 0; i < num; ++i) {
        const int n = static_cast<int>(_wayPoints.size());
        GameObject* go = GameObject::Create("ChildNode" + std::to_string(n), GeneratedTrans.get());
        Transform* t = go->transform();
        t->SetRotation(Quat::identity);
        // Moved in fixed steps: drawn between them.
        t->SetInterpolated(true);
        NodePoint np;
        np.Trans = t;
        if (n == 0) {
            _firstSegment = t;
            t->SetPosition({r.x, r.y, z});
            np.Id = 0;
        } else {
            z -= (n == 1) ? 0.2f : SegmentSpacing;
            const NodePoint& last = _wayPoints.back();
            Transform* lt = last.Trans.get();
            if (last.Id < 1 || !lt || _playerPosList.empty()) {
                t->SetPosition({r.x, r.y, z});
                np.Id = 0;
            } else {
                const Vector3 lp = lt->position();
                int k = 0;
                for (int j = std::min<int>(last.Id, static_cast<int>(_playerPosList.size())) - 1; j >= 0; --j) {
                    if (Distance(_playerPosList[static_cast<size_t>(j)], lp) >= SegmentSpacing) {
                        k = j;
                        break;
                    }
                }
                t->SetPosition(_playerPosList[static_cast<size_t>(k)]);
                np.Id = k;
            }
        }
        _wayPoints.push_back(np);
    }
}

void PlayerController::CutSegments(int num) {
    int64_t a = std::llabs(static_cast<int64_t>(num));
    if (_snakeBodySurLength > 0) {
        const int64_t take = std::min<int64_t>(_snakeBodySurLength, a);
        _snakeBodySurLength -= static_cast<int>(take);
        a -= take;
    }
    const int64_t count = static_cast<int64_t>(_wayPoints.size());
    for (int64_t index = count - 1; index >= count - a; --index) {
        if (index < kFloorSegments) {
            if (auto* gm = GameManager::Instance()) gm->ChangeGameProcedure(EnumGameState::Fail);
            if (auto* rm = ResManager::Instance()) rm->PlayFogEf(_transform->position());
            break;
        }
        if (Transform* t = Segment(static_cast<size_t>(index))) Destroy(t->gameObject());
        _wayPoints.erase(_wayPoints.begin() + index);
    }
}

void PlayerController::ChangeLength(EnumDoorNumType doorNumType, int num, int randomId) {
    NumWallRandomId(randomId);
    const int64_t l = GetLength();
    // Lengths are 32-bit; a product beyond that range is as much as the snake can take.
    const int64_t d = std::clamp<int64_t>(DoorNumResult(doorNumType, num, l) - l, -static_cast<int64_t>(INT_MAX), INT_MAX);
    // One spline update for the whole change.
    if (d >= 1)
        AddSegments(static_cast<int>(d));
    else
        CutSegments(static_cast<int>(d));
    UpdateSpline();
}

void PlayerController::CutSnakeBody(const SnakeBody& snakeBody) {
    onBodyCut.Invoke(snakeBody.Id);
    // A piece beyond the tail (a stale piece) cuts nothing rather than a mirrored amount.
    CutNode(std::max(0, static_cast<int>(_wayPoints.size()) - snakeBody.Id));
}

void PlayerController::Resurgence() {
    // A climb that ran out of length stopped on the tower's face: that tower goes with the
    // hazards that a revive clears (broken, its pieces would burst against the head), and the
    // head goes back down to the deck, the height Init starts it at, instead of running on at
    // the climb's height over everything on the track.
    if (auto* tower = dynamic_cast<::Wyrmpath::TowerItem*>(_towerItem.get()); tower && !tower->isBroken())
        tower->gameObject()->SetActive(false);
    towerTween_.Kill();
    _towerItem.reset();
    Vector3 p = _transform->localPosition();
    p.y = 0.f;
    _transform->SetLocalPosition(p);
    _transform->SetRotation(Quat::identity);
    _moveDirction.y = 0.f;
    if (_rigidbody) {
        _rigidbody->SetVelocity(Vec3::zero);
        _rigidbody->SetAngularVelocity(Vec3::zero);
    }
    const int count = static_cast<int>(_wayPoints.size());
    if (count <= kFloorSegments) AddNode(5 - count);
}

}  // namespace Wyrmpath
