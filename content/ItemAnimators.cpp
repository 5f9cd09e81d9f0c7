#include "content/ItemAnimators.hpp"
#include <cmath>
#include "game/flow/GameManager.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

float PlayTimeAnimator::Now() { return static_cast<float>(GameManager::PlayTime()); }

void Spinner::OnEnable() {
    rest_ = transform()->localRotation();
    PlayTimeAnimator::OnEnable();
}

void Spinner::Pose(float t) {
    // Whole turns dropped, so the angle keeps its precision however long the level runs.
    const float degrees = std::fmod(degreesPerSecond * t, 360.f);
    transform()->SetLocalRotation(rest_ * glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

void Swinger::OnEnable() {
    rest_ = transform()->localRotation();
    PlayTimeAnimator::OnEnable();
}

void Swinger::Pose(float t) {
    const float a = amplitude * std::sin(2.f * Mathf::PI * (t / std::max(period, 0.01f) + phase));
    transform()->SetLocalRotation(rest_ * glm::angleAxis(glm::radians(a), glm::normalize(axis)));
}

void Bobber::Pose(float t) {
    const float cycle = std::max(period, 0.01f);
    float u = std::fmod(t / cycle + phase, 1.f);
    if (u < 0.f) u += 1.f;
    // 0..1 of height: a quick rise, a hold, a quick fall, a rest.
    const float ramp = 0.08f;
    float h = 0.f;
    if (u < ramp)
        h = u / ramp;
    else if (u < upShare)
        h = 1.f;
    else if (u < upShare + ramp)
        h = 1.f - (u - upShare) / ramp;
    Vector3 p = transform()->localPosition();
    p.y = low + (high - low) * h;
    transform()->SetLocalPosition(p);
}

}  // namespace Wyrmpath::Content
