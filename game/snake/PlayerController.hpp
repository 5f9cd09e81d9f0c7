#pragma once
#include <vector>
#include "engine/core/Core.hpp"
#include "game/items/EnumDoorNumType.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/spline/Spline.hpp"
#include "engine/spline/SplineSmoother.hpp"
#include "engine/tween/Tween.hpp"
#include "game/snake/SnakeJoystick.hpp"

namespace Wyrmpath {

class SnakeBody;
class TowerItem;

// One body segment: the object and the history entry it steps onto next.
struct NodePoint {
    int Id = 0;
    Engine::Ref<Engine::Transform> Trans;
};

// The player's snake. The object is the head; segments hang under GeneratedTrans and walk along
// the head's recorded path; the spline copies them once per frame. The body's data is derived one
// way, each step from the one before it and never back:
//   head -> path history (TrailMove) -> segments (TrailItemMove2, AddNode, CutNode)
//        -> spline and drawn spline: node counts (UpdateSpline), positions (UpdateNodes,
//           UpdateDrawnNodes) -> the body's pieces (SnakeBodyTiling, MeshBender).
// A change of length brings the splines in step once (one UpdateSpline).
class PlayerController : public Engine::Component {
public:
    // ---- authored on the object
    Engine::Ref<Engine::Transform> TrailTrans;
    Engine::Ref<Engine::Transform> CameraTarget;
    Engine::Vector3 CameraMaxPos{0.f};
    Engine::Ref<Engine::Spline> Spline;
    Engine::Ref<Engine::SplineSmoother> smoother;
    // The spline the body is drawn along (optional): the segments as drawn, between fixed steps.
    Engine::Ref<Engine::Spline> drawSpline;
    Engine::Ref<Engine::SplineSmoother> drawSmoother;
    Engine::Ref<Engine::Transform> GeneratedTrans;
    Engine::Ref<Engine::Transform> FollowPoint;
    int SegmentCount = 10;
    float SegmentSpacing = 0.5f;

    bool IsMoveDown = false;
    float _downOffset = 0.f;
    // length: half the head model's depth; the dive at the finish uses the full depth.
    void SetSkinLength(float length) { _downOffset = length * 2.f; }

    static constexpr int _MaxListNumebr = 1000;
    static constexpr int kHardSegmentLimit = 500;
    static constexpr int kFloorSegments = 4;
    // The segments Init lays out for a snake authored with `segmentCount`: its length at the
    // start of every level.
    static constexpr int StartSegments(int segmentCount) {
        return segmentCount > kFloorSegments ? segmentCount : kFloorSegments;
    }

    // Runs when the component is created: caches the head's transform and body.
    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Resets the snake for a new level (called twice per load).
    void Init();
    void InitPlayerPosList();
    void NormalMove();
    void Move();
    void TrailMove();
    void TrailItemMove2(int number, const Engine::Vector3& selfPos);
    void UpdateNodes();
    void UpdateSpline();
    // The drawn spline takes the segments where they are drawn this frame (after LateUpdate's
    // UpdateNodes, and after the tower sequences' own calls).
    void UpdateDrawnNodes();

    // ---- length
    int GetLength() const { return static_cast<int>(_wayPoints.size()) + _snakeBodySurLength; }
    void AddNode(int num);
    void CutNode(int num);
    void ChangeLength(EnumDoorNumType doorNumType, int num, int randomId);
    void CutSnakeBody(const SnakeBody& snakeBody);
    // Raised by CutSnakeBody with the hit piece's index, before the cut: the pieces from there to
    // the tail are still in place, so a listener can show them flying off.
    Engine::Event<int> onBodyCut;
    void Resurgence();

    int NumWallRandomId() const { return numWallRandomId_; }
    void NumWallRandomId(int id) { numWallRandomId_ = id; }

    // ---- scripted motions at towers and at the finish
    // Climb over a track tower, paying its number in length; ignored while at a tower.
    void TirggerTowerItem(::Wyrmpath::TowerItem* towerItem);
    // Climb of the finish tower, ending in Win; ignored while at a tower.
    void TirggerFinishTower(::Wyrmpath::TowerItem* towerItem);
    // Run-in to the drop point (every physics step in MoveToFinishPoint).
    void MoveToEndPoint();
    // The dive onto the pads (every physics step in EndShow).
    void MoveToDownEndPoint();
    // The head's local height at which the dive ends: 0.3 lower per unit of length, no deeper
    // than the last pad of the finish's column (a length past it would dive for ever).
    float DownDepth() const;
    float endVibNodeY() const { return _endVibNodeY; }
    Engine::Tween towerTween() const { return towerTween_; }

    // The tower the snake is passing; while set, a tower sequence owns the head.
    Engine::Component* TowerItem() const { return _towerItem.get(); }
    void SetTowerItem(Engine::Component* tower) { _towerItem = tower; }

    // ---- read-outs
    int segmentCount() const { return static_cast<int>(_wayPoints.size()); }
    int surplus() const { return _snakeBodySurLength; }
    const std::vector<NodePoint>& wayPoints() const { return _wayPoints; }
    const std::vector<Engine::Vector3>& history() const { return _playerPosList; }
    int listIndex() const { return _listIndex; }
    const Engine::Vector3& moveDirection() const { return _moveDirction; }
    Engine::Rigidbody* body() const { return _rigidbody.get(); }
    // Replaces the joystick the snake reads, the shared one from Awake on; nothing in the game
    // replaces it (a test or tool may).
    void SetJoystick(SnakeJoystick* joystick) { _joystick = joystick; }

private:
    Engine::Transform* Segment(size_t i) const { return _wayPoints[i].Trans.get(); }
    // AddNode and CutNode without the spline update, which their callers make once.
    void AddSegments(int num);
    void CutSegments(int num);
    float StepTime() const;

    Engine::Ref<Engine::Transform> _transform;
    Engine::Ref<Engine::Rigidbody> _rigidbody;
    SnakeJoystick* _joystick = nullptr;
    Engine::Vector3 _moveDirction{0, 0, 1};
    std::vector<Engine::Vector3> _playerPosList;
    Engine::Vector3 _lastPos{0.f};
    Engine::Vector3 playerPos{0.f};
    int _listIndex = 0;
    Engine::Ref<Engine::Transform> _firstSegment;
    std::vector<NodePoint> _wayPoints;
    int _snakeBodySurLength = 0;
    Engine::Ref<Engine::Component> _towerItem;
    int numWallRandomId_ = 0;
    float _endVibNodeY = 0.f;
    Engine::Tween towerTween_;
};

}  // namespace Wyrmpath
