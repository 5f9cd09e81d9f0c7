#include "engine/ui/FloatingJoystick.hpp"
#include <algorithm>
#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/SpriteFactory.hpp"
#include "engine/ui/UiBuilder.hpp"

namespace Engine {

void FloatingJoystick::SetExternalInput(const Vector2& v) {
    float m = glm::length(v);
    externalInput_ = m > 1.f ? v / m : v;
    external_ = true;
}

void FloatingJoystick::Start() {
    if (!isHeld())
        if (RectTransform* bg = background.get()) bg->gameObject()->SetActive(false);
}

void FloatingJoystick::OnDisable() {
    input_ = {0.f, 0.f};
    pointerId_ = -1;
}

void FloatingJoystick::OnPointerDown(const PointerEventData& e) {
    if (isHeld()) return;  // one finger steers
    pointerId_ = e.pointerId;
    external_ = false;
    if (RectTransform* bg = background.get()) {
        bg->gameObject()->SetActive(true);
        Vector3 c = bg->WorldCenter();
        bg->SetPosition(bg->position() + Vector3(e.position.x - c.x, e.position.y - c.y, 0.f));
    }
    Steer(e.position);
}

void FloatingJoystick::OnDrag(const PointerEventData& e) {
    if (e.pointerId == pointerId_) Steer(e.position);
}

void FloatingJoystick::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId == pointerId_) Reset();
}

void FloatingJoystick::Steer(const Vector2& p) {
    RectTransform* bg = background.get();
    if (!bg || !bg->gameObject()->activeInHierarchy()) bg = dynamic_cast<RectTransform*>(transform());
    if (!bg) return;
    UiRect r = bg->rect();
    float radius = std::min(r.width, r.height) * 0.5f;
    if (radius <= 0.f) return;
    Vector2 v = (bg->WorldToLocal(p) - r.center()) / radius;
    float m = glm::length(v);
    if (m > 1.f) v /= m;
    if (m < deadZone) v = {0.f, 0.f};
    input_ = v;
    if (RectTransform* h = handle.get()) h->SetAnchoredPosition(v * radius * handleRange);
}

void FloatingJoystick::Reset() {
    input_ = {0.f, 0.f};
    pointerId_ = -1;
    if (RectTransform* h = handle.get()) h->SetAnchoredPosition({0.f, 0.f});
    if (RectTransform* bg = background.get()) bg->gameObject()->SetActive(false);
}

FloatingJoystick* FloatingJoystick::Create(Transform* parent, const std::string& name, float diameter) {
    Image* area = UiBuilder::CreateImage(name, parent, nullptr, Color(1.f, 1.f, 1.f, 0.f));
    area->rectTransform()->Stretch();
    auto* stick = area->gameObject()->AddComponent<FloatingJoystick>();

    Image* bg = UiBuilder::CreateImage("Background", area->transform(), SpriteFactory::Ring(256, 18.f),
                                       Color(1.f, 1.f, 1.f, 0.55f));
    bg->raycastTarget = false;
    bg->rectTransform()->SetSizeDelta({diameter, diameter});
    Image* knob = UiBuilder::CreateImage("Handle", bg->transform(), SpriteFactory::Circle(128),
                                         Color(1.f, 1.f, 1.f, 0.85f));
    knob->raycastTarget = false;
    knob->rectTransform()->SetSizeDelta({diameter * 0.42f, diameter * 0.42f});

    stick->background = bg->rectTransform();
    stick->handle = knob->rectTransform();
    return stick;
}

}  // namespace Engine
