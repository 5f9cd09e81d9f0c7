#include "content/HudContent.hpp"
#include <algorithm>
#include <cmath>
#include "content/UiKit.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/snake/PlayerController.hpp"

namespace Wyrmpath::Content {
using namespace Engine;

namespace {
float Approach(float v, float goal, float rate, float dt) { return v + (goal - v) * (1.f - std::exp(-rate * dt)); }

// The head's point on screen (window pixels), if it is in front of the camera.
bool HeadOnScreen(Runtime& rt, Vector2& out) {
    LevelManager* lm = LevelManager::Instance();
    Camera* cam = Camera::main();
    if (!lm || !lm->PlayerController || !cam) return false;
    const Vector3 v = cam->WorldToViewportPoint(lm->PlayerController->transform()->drawnPosition());
    if (v.z <= 0.f) return false;
    const auto& ui = UiSystem::Get(rt);
    const Vector4& r = cam->rect;
    out = {(r.x + v.x * r.z) * float(ui.screenWidth()), (r.y + v.y * r.w) * float(ui.screenHeight())};
    return true;
}

void SetAlpha(RectTransform* t, float a) {
    if (!t) return;
    if (auto* img = t->gameObject()->GetComponent<Image>()) img->color.a = a;
}
}  // namespace

void StickLook::LateUpdate() {
    FloatingJoystick* joystick = stick.get();
    RectTransform* ringRect = ring.get();
    RectTransform* knobRect = knob.get();
    if (!joystick || !ringRect || !knobRect) return;
    const EnumGameState state = GameManager::GameState;
    const bool inRun = state == EnumGameState::LoadedLevel || state == EnumGameState::Playing;
    const bool show = inRun && joystick->isHeld() && joystick->background &&
                      joystick->background->gameObject()->activeSelf();
    const float dt = runtime().time().unscaledDeltaTime;
    alpha = show ? Approach(alpha, 1.f, 22.f, dt) : Approach(alpha, 0.f, 18.f, dt);
    if (!show && alpha < 0.02f) alpha = 0.f;
    ringRect->gameObject()->SetActive(alpha > 0.f);
    if (alpha <= 0.f) return;
    if (show) {
        // Where the finger went down, unless that is over the head: then off it, away from it.
        RectTransform* bg = joystick->background.get();
        Vector2 at(bg->WorldCenter());
        const float scale = std::max(1e-3f, ringRect->lossyScale().x);
        const float keep = kRing * 0.5f * scale + kClear;
        Vector2 head;
        if (HeadOnScreen(runtime(), head)) {
            Vector2 away = at - head;
            const float d = glm::length(away);
            if (d < keep) {
                away = d > 1e-3f ? away / d : Vector2(0.f, -1.f);
                // Below the head first: the finger is in the lower half and the track runs up.
                if (away.y > 0.f && head.y - keep > keep) away = glm::normalize(Vector2(away.x, -0.6f));
                at = head + away * keep;
            }
        }
        ringRect->SetPosition({at.x, at.y, 0.f});
        // The knobRect shows the deflection within the smaller ringRect.
        const Vector2 dir = joystick->Direction();
        knobRect->SetAnchoredPosition(dir * ((kRing - kKnob) * 0.5f));
    }
    SetAlpha(ringRect, kRingAlpha * alpha);
    SetAlpha(knobRect, kKnobAlpha * alpha);
}

StickLook* DressStick(FloatingJoystick& stick) {
    // The stick's own parts measure the deflection; the look draws it.
    for (RectTransform* part : {stick.background.get(), stick.handle.get()})
        if (part)
            if (auto* img = part->gameObject()->GetComponent<Image>()) img->color.a = 0.f;
    Image* ring = UiBuilder::CreateImage("StickRing", stick.transform(), SpriteFactory::Ring(256, 22.f),
                                         Color(1, 1, 1, 0));
    ring->raycastTarget = false;
    ring->rectTransform()->SetSizeDelta({StickLook::kRing, StickLook::kRing});
    Image* knob = UiBuilder::CreateImage("StickKnob", ring->transform(), SpriteFactory::Circle(128), Color(1, 1, 1, 0));
    knob->raycastTarget = false;
    knob->rectTransform()->SetSizeDelta({StickLook::kKnob, StickLook::kKnob});
    ring->gameObject()->SetActive(false);
    auto* look = stick.gameObject()->AddComponent<StickLook>();
    look->stick = &stick;
    look->ring = ring->rectTransform();
    look->knob = knob->rectTransform();
    return look;
}

HudPieces BuildHudPieces(Transform* parent) {
    using namespace UiKit;
    HudPieces p;
    RectTransform* bar = UiBuilder::CreateRect("LevelBar", parent);
    bar->Place({0.5f, 1.f}, {120.f, -46.f}, {470.f, 100.f});
    p.levelBar = bar;
    Image* badge = UiBuilder::CreateImage("LevelBadge", bar,
                                          SpriteFactory::RoundedRect(136, 136, 68.f, 8.f, Ui::kPrimaryEdge, Ui::kPrimary));
    badge->raycastTarget = false;
    Place(badge, {0.f, 0.5f}, {0.f, 0.f}, {100.f, 100.f});
    Text* level = UiBuilder::CreateText("LevelText", badge->transform(), "1", 54.f, Ui::kWhite);
    level->rectTransform()->Stretch();
    Outline(level, Ui::kPrimaryEdge, 3.f);
    p.levelText = level;
    Image* track = UiBuilder::CreateImage("ProgressTrack", bar, Rounded(18.f), Color(0.17f, 0.14f, 0.31f, 0.45f));
    track->raycastTarget = false;
    Place(track, {0.5f, 0.5f}, {10.f, 0.f}, {290.f, 40.f});
    p.progress = FillBar(track->transform(), "LevelProgresImg", Ui::kPrimary);
    p.progress->rectTransform()->Stretch(7.f, 7.f, 7.f, 7.f);
    Image* goal = UiBuilder::CreateImage("GoalBadge", bar,
                                         SpriteFactory::RoundedRect(136, 136, 68.f, 8.f, Ui::kGreenEdge, Ui::kGreen));
    goal->raycastTarget = false;
    Place(goal, {1.f, 0.5f}, {0.f, 0.f}, {84.f, 84.f});
    Image* star = Icon(goal->transform(), "Icon", SpriteFactory::IconKind::Star, 52.f, Ui::kWhite);
    Place(star, {0.5f, 0.5f}, {0.f, 0.f}, {52.f, 52.f});

    Image* pill = UiBuilder::CreateImage("LengthPill", parent, Rounded(48.f), Color(0.17f, 0.14f, 0.31f, 0.55f));
    pill->raycastTarget = false;
    Place(pill, {0.f, 1.f}, {24.f, -196.f}, {204.f, 92.f});
    // It pops about its left end, so it grows along the screen's edge, not into the view.
    pill->rectTransform()->SetPivot({0.f, 0.5f});
    pill->rectTransform()->SetAnchoredPosition({24.f, -242.f});
    Text* len = UiBuilder::CreateText("NumText", pill->transform(), "0 m", 60.f, Ui::kWhite);
    len->rectTransform()->Stretch(14.f, 0.f, 14.f, 0.f);
    len->resizeTextForBestFit = true;
    len->resizeTextMinSize = 28.f;
    len->resizeTextMaxSize = 60.f;
    Outline(len, Color(0.17f, 0.14f, 0.31f, 0.6f), 3.f);
    p.lengthPill = pill;
    p.lengthText = len;
    return p;
}

void FlyToLength(const std::string& text, const Vector3& from, const Color& colour) {
    Runtime* rt = Runtime::CurrentOrNull();
    Camera* cam = Camera::main();
    if (!rt || !cam) return;
    PlayHud* hud = rt->scene().FindObjectOfType<PlayHud>();
    if (!hud || !hud->shown.lengthPill || hud->alpha() <= 0.f) return;
    const Vector3 v = cam->WorldToViewportPoint(from);
    if (v.z <= 0.f) return;
    const auto& ui = UiSystem::Get(*rt);
    const Vector4& r = cam->rect;
    const Vector2 start((r.x + v.x * r.z) * float(ui.screenWidth()), (r.y + v.y * r.w) * float(ui.screenHeight()));
    Text* label = UiBuilder::CreateText("FlyingNumber", hud->strip ? hud->strip.get() : hud->transform(), text, 110.f,
                                        colour);
    label->wrap = false;
    label->raycastTarget = false;
    label->rectTransform()->SetSizeDelta({440.f, 150.f});
    UiKit::Outline(label, Color::Hex(0x1B1B3A), 6.f);
    auto* fly = label->gameObject()->AddComponent<FlyingLabel>();
    fly->from = start;
    fly->to = Vector2(hud->shown.lengthPill->rectTransform()->WorldCenter());
    label->rectTransform()->SetPosition({start.x, start.y, 0.f});
    hud->HoldFor(FlyingLabel::kPop + FlyingLabel::kFlight);
}

void FlyingLabel::Update() {
    // On the read-outs' clock: it lands when the read-out answers, paused or not.
    age_ += runtime().time().unscaledDeltaTime;
    auto* rt = ComponentCast<RectTransform>(transform());
    auto* text = GetComponent<Text>();
    if (!rt || !text) return;
    if (age_ < kPop) {
        const float k = age_ / kPop;
        rt->SetLocalScale(Vector3(0.6f + 0.7f * std::sin(k * 1.5707963f)));
        rt->SetPosition({from.x, from.y, 0.f});
        return;
    }
    const float k = std::clamp((age_ - kPop) / kFlight, 0.f, 1.f);
    const float e = k * k;  // leaves slowly, arrives fast
    // Across low and then up the edge to the read-out, clear of the view ahead, where the next
    // walls are.
    const Vector2 mid(to.x, from.y);
    const Vector2 a = glm::mix(from, mid, e), b = glm::mix(mid, to, e);
    const Vector2 p = glm::mix(a, b, e);
    rt->SetPosition({p.x, p.y, 0.f});
    rt->SetLocalScale(Vector3(1.3f - 0.85f * e));
    text->color.a = 1.f - 0.6f * e;
    text->effectColor.a = text->color.a;
    if (k >= 1.f) Destroy(gameObject());
}

void PlayHud::LateUpdate() {
    GameObject* playing = Playing.get();
    if (!playing || !shown.lengthText) return;
    const float dt = runtime().time().unscaledDeltaTime;
    const bool visible = playing->activeInHierarchy();
    alpha_ = Approach(alpha_, visible ? 1.f : 0.f, visible ? 12.f : 14.f, dt);
    if (!visible && alpha_ < 0.01f) alpha_ = 0.f;
    if (visible && alpha_ > 0.99f) alpha_ = 1.f;
    if (RectTransform* stripRect = strip.get()) {
        stripRect->gameObject()->SetActive(alpha_ > 0.f);
        if (auto* group = stripRect->gameObject()->GetComponent<CanvasGroup>()) group->alpha = alpha_;
        // In from above, out upwards.
        stripRect->SetAnchoredPosition({0.f, (1.f - alpha_) * 70.f});
    }

    LevelManager* lm = LevelManager::Instance();
    PlayerController* pc = lm ? lm->PlayerController.get() : nullptr;
    if (visible) {
        if (levelSource && shown.levelText) shown.levelText->text = levelSource->text;
        const float goal = progressSource ? Mathf::Clamp01(progressSource->fillAmount) : 0.f;
        // A new run starts from its own start; within a run the bar only glides.
        fill_ = !wasShown_ || goal < fill_ - 0.25f ? goal : Approach(fill_, goal, 10.f, dt);
        hold_ = std::max(0.f, hold_ - dt);
        if (pc && hold_ <= 0.f) {
            const int target = pc->GetLength();
            if (!wasShown_ || target_ < 0) {
                length_ = float(target);
            } else if (target != target_) {
                pop_ = 0.2f;
                flash_ = 1.f;
                flashColor_ = target > target_ ? Color::Hex(0x7CFF9E) : Color::Hex(0xFF8A7A);
            }
            target_ = target;
        }
    }
    wasShown_ = visible;
    if (shown.progress) shown.progress->fillAmount = fill_;
    // Counting: most of the way in about a third of a second, whatever the difference.
    const float gap = float(target_) - length_;
    length_ = std::fabs(gap) < 0.5f ? float(target_) : length_ + gap * (1.f - std::exp(-9.f * dt));
    shown.lengthText->text = std::to_string(shownLength()) + " m";
    pop_ *= std::exp(-9.f * dt);
    flash_ *= std::exp(-5.f * dt);
    if (shown.lengthPill) shown.lengthPill->transform()->SetLocalScale(Vector3(1.f + pop_, 1.f + pop_, 1.f));
    const Color white = Color::White();
    shown.lengthText->color = Color(white.r + (flashColor_.r - white.r) * flash_,
                                    white.g + (flashColor_.g - white.g) * flash_,
                                    white.b + (flashColor_.b - white.b) * flash_, 1.f);
}

}  // namespace Wyrmpath::Content
