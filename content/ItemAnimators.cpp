#include "content/ItemAnimators.hpp"
#include <cmath>

namespace Wyrmpath::Content {
using namespace Engine;

void Spinner::Update() {
    Transform* t = transform();
    t->SetLocalRotation(t->localRotation() * glm::angleAxis(glm::radians(DegreesPerSecond * Time::deltaTime()), glm::normalize(Axis)));
}

void Swinger::OnEnable() { rest_ = transform()->localRotation(); }

void Swinger::Update() {
    t_ += Time::deltaTime();
    const float a = Amplitude * std::sin(2.f * Mathf::PI * (t_ / std::max(Period, 0.01f) + Phase));
    transform()->SetLocalRotation(rest_ * glm::angleAxis(glm::radians(a), glm::normalize(Axis)));
}

void Bobber::Update() {
    t_ += Time::deltaTime();
    const float period = std::max(Period, 0.01f);
    float u = std::fmod(t_ / period + Phase, 1.f);
    // 0..1 of height: a quick rise, a hold, a quick fall, a rest.
    const float ramp = 0.08f;
    float h = 0.f;
    if (u < ramp) h = u / ramp;
    else if (u < UpShare) h = 1.f;
    else if (u < UpShare + ramp) h = 1.f - (u - UpShare) / ramp;
    Vector3 p = transform()->localPosition();
    p.y = Low + (High - Low) * h;
    transform()->SetLocalPosition(p);
}

}  // namespace Wyrmpath::Content
