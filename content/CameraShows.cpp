#include "content/CameraShows.hpp"
#include <algorithm>
#include <cmath>
#include "engine/render/Camera.hpp"
#include "game/flow/LevelManager.hpp"
#include "content/LevelContent.hpp"
#include "game/items/FinishArea.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
// How far out past the track the dive view goes down (the shaft reaches further).
constexpr float kDiveSide = kShaftRightX - 2.1f;
// Where the end show's view has come round to, from the head, when the drop begins.
const Vector3 kEdgeViewEnd(6.f, 4.5f, 0.5f), kEdgeAimEnd(0.4f, -0.6f, 1.6f);

float Smooth01(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}
}  // namespace

void Spring3::Step(const Vector3& goal, const Vector3& smoothTime, float dt, float maxSpeed) {
    if (dt <= 0.f) return;
    const Vector3 before = value;
    for (int i = 0; i < 3; ++i) {
        if (smoothTime[i] <= 0.f) {
            value[i] = goal[i];
            velocity[i] = (value[i] - before[i]) / dt;
            continue;
        }
        const float omega = 2.f / smoothTime[i];
        const float d = value[i] - goal[i];
        const float e = std::exp(-omega * dt);
        const float t = (velocity[i] + omega * d) * dt;
        value[i] = goal[i] + (d + t) * e;
        velocity[i] = (velocity[i] - omega * t) * e;
    }
    // The cap holds for the sprung axes; a snapped axis goes where its goal is.
    Vector3 sprung(smoothTime.x > 0.f ? 1.f : 0.f, smoothTime.y > 0.f ? 1.f : 0.f, smoothTime.z > 0.f ? 1.f : 0.f);
    const Vector3 move = (value - before) * sprung;
    const float len = glm::length(move);
    if (maxSpeed > 0.f && len > maxSpeed * dt) {
        const Vector3 capped = move * (maxSpeed * dt / len);
        value = before + capped + (value - before) * (Vector3(1.f) - sprung);
        const float v = glm::length(velocity * sprung);
        if (v > maxSpeed) velocity = velocity * (Vector3(1.f) - sprung) + velocity * sprung * (maxSpeed / v);
    }
}

bool ShowRig::DeckEdge(Vector3& edge) {
    LevelManager* lm = LevelManager::Instance();
    FinishArea* fa = lm ? lm->FinishArea.get() : nullptr;
    if (!fa || fa->FinishType != FinishType::Down || !fa->DownGO) return false;
    Transform* t = fa->DownGO->transform()->Find("DeckEdge");
    if (!t) return false;
    edge = t->position();
    return true;
}

void ShowRig::PostPipeline(VirtualCamera& camera, Vector3& position, Quaternion& rotation, float dt) {
    Vector3 goal = position, aim = position + rotation * Vec3::forward * 10.f;
    bool step = true;
    if (camera.fresh()) {
        age_ = 0.f;
        // The view shown until now, moving as it was: the rig that drew the last frame.
        const ShowRig* last = nullptr;
        if (GameObject* rig = gameObject()->parentObject())
            for (ShowRig* r : rig->GetComponentsInChildren<ShowRig>(true))
                if (r != this && r->drawnFrame_ >= 0 && (!last || r->drawnFrame_ > last->drawnFrame_)) last = r;
        const bool recent = last && last->drawnFrame_ >= runtime().time().frameCount - 2;
        if (takeOver_ && recent) {
            position_ = last->position_;
            aim_ = last->aim_;
            fov_ = last->fov_;
        } else {
            Goal(camera, 0.f, goal, aim);
            position_.Reset(goal);
            aim_.Reset(aim);
            fov_.Reset(Vector3(FieldOfView(goal)));
            step = false;
        }
    } else {
        age_ += dt;
    }
    if (step) {
        Goal(camera, age_, goal, aim);
        ConfineGoal(position_, goal);
        const Vector3 before = position_.value;
        position_.Step(goal, smooth_, dt, maxSpeed_);
        if (forwardOnly_ && position_.value.z < before.z) {
            position_.value.z = before.z;
            position_.velocity.z = std::max(0.f, position_.velocity.z);
        }
        Confine(position_);
        aim_.Step(aim, aimSmooth_, dt, aimMaxSpeed_);
        fov_.Step(Vector3(FieldOfView(position_.value)), Vector3(0.5f), dt, 0.f);
    }
    if (Camera* lens = Camera::main()) lens->fieldOfView = fov_.value.x;
    position = position_.value;
    const Vector3 look = aim_.value - position;
    if (glm::length(look) > 1e-4f) rotation = LookRotation(look, Vec3::up) * Euler(pitch_, 0.f, 0.f);
    drawnFrame_ = runtime().time().frameCount;
}

// ---- play ----

void PlayView::PostPipeline(VirtualCamera& camera, Vector3& position, Quaternion& rotation, float dt) {
    Transform* target = camera.follow.get();
    Transform* holder = target ? target->parent() : nullptr;
    if (target && holder) {
        const Vector3 offset = target->drawnPosition() - holder->drawnPosition();
        if (camera.fresh() || !hasOffset_)
            offset_.Reset(offset);
        else
            offset_.Step(offset, Vector3(0.8f), dt, 3.f);
        hasOffset_ = true;
    }
    ShowRig::PostPipeline(camera, position, rotation, dt);
}

void PlayView::Goal(VirtualCamera& camera, float, Vector3& position, Vector3& aim) {
    Transform* target = camera.follow.get();
    if (!target) return;
    Transform* holder = target->parent();
    const Vector3 point = holder && hasOffset_ ? holder->drawnPosition() + offset_.value : target->drawnPosition();
    position = point + camera.followOffset;
    aim = point + camera.lookAtOffset;
}

// ---- end show at the edge ----

void EdgeView::Goal(VirtualCamera& camera, float age, Vector3& position, Vector3& aim) {
    Transform* head = camera.follow.get();
    if (!head) return;
    const Vector3 h = head->drawnPosition();
    // From high behind the snake round to its right and closer, over the wait: the shaft and its
    // first pads come into view beside it, and the drop's view is not far off when it begins.
    const float k = Smooth01(age / 2.4f);
    const Vector3 offset = glm::mix(camera.followOffset, kEdgeViewEnd, k);
    const Vector3 drift(0.2f * std::sin(0.8f * age), 0.1f * std::sin(1.1f * age + 1.f), 0.f);
    position = h + offset + drift;
    // Past the head towards the shaft's mouth from behind; at the head from its side.
    aim = h + glm::mix(camera.lookAtOffset, kEdgeAimEnd, k);
}

// ---- the drop ----

void DiveView::Goal(VirtualCamera& camera, float age, Vector3& position, Vector3& aim) {
    Transform* head = camera.follow.get();
    if (!head) return;
    const Vector3 h = head->drawnPosition();
    Vector3 edge;
    if (!DeckEdge(edge)) edge = Vector3(h.x, 0.f, h.z - 1.f);
    // Off to the side where the shaft reaches past the track: the snake plunges down the middle
    // of the picture, the pads' numbers beside it; a little above the head, looking down past it.
    // It closes in a little and drifts once the head rests.
    const float push = std::min(1.2f, 0.15f * std::max(0.f, age - 2.f));
    const Vector3 drift(0.f, 0.15f * std::sin(0.9f * age), 0.2f * std::sin(0.6f * age + 0.5f));
    const float y = std::min(edge.y + 5.f, h.y + 2.f);
    position = Vector3(edge.x + kDiveSide - push, y, edge.z + 2.4f) + drift;
    aim = Vector3(h.x + 0.5f, h.y - 0.3f, h.z + 1.f);
    head_ = h;
}

float DiveView::FieldOfView(const Vector3& position) {
    const float d = Distance(position, head_);
    return kLensFieldOfView * std::clamp(8.5f / std::max(d, 1e-3f), 0.35f, 1.f);
}

// On the deck's side of the edge, and a little past it, the view stays well above the deck; it
// goes down only once it is over the shaft.
void DiveView::ConfineGoal(const Spring3& s, Vector3& goal) {
    Vector3 edge;
    if (DeckEdge(edge) && s.value.z < edge.z + 0.8f) goal.y = std::max(goal.y, edge.y + 3.5f);
}

void DiveView::Confine(Spring3& s) {
    Vector3 edge;
    if (!DeckEdge(edge)) return;
    // Whatever the spring did: never at or under the deck's top on its side of the edge.
    const float floor = edge.y + (s.value.z < edge.z + 0.3f ? 1.f : -1e9f);
    if (s.value.y < floor) {
        s.value.y = floor;
        s.velocity.y = std::max(0.f, s.velocity.y);
    }
}

// ---- the finish tower ----

void TowerView::Goal(VirtualCamera& camera, float age, Vector3& position, Vector3& aim) {
    Transform* tower = camera.follow.get();
    if (!tower) return;
    Vector3 mid = tower->drawnPosition();
    if (Transform* snake = camera.group.get())
        mid = glm::mix(mid, snake->drawnPosition(), Mathf::Clamp01(camera.groupWeight));
    const float push = 1.f - std::min(0.15f, 0.04f * age);
    const Vector3 drift(0.25f * std::sin(0.6f * age), 0.15f * std::sin(0.85f * age + 0.7f), 0.f);
    position = mid + camera.followOffset * push + drift;
    aim = mid + camera.lookAtOffset;
}

}  // namespace Wyrmpath::Content
