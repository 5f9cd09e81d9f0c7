#include "content/PopupFlowContent.hpp"
#include <algorithm>
#include <cmath>
#include <any>
#include <functional>
#include <set>
#include <string>
#include "content/PopupArt.hpp"
#include "content/UiKit.hpp"
#include "engine/ui/FillsScreen.hpp"
#include "game/data/DataManager.hpp"
#include "game/flow/EnumEvent.hpp"
#include "game/ui/UIShowController.hpp"
#include "toolkit/EventUtil.hpp"

namespace Wyrmpath::Content {
using namespace Engine;
using namespace UiKit;

namespace {
const std::set<std::string>& PopupNames() {
    static const std::set<std::string> names = {"Roulette",  "Day7",          "Flop",       "NewRewardBox",
                                                "RewardBox", "UIEnterExtend", "QuickClick", "CaptureScreens"};
    return names;
}
float Smooth01(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}
}  // namespace

// ---- the result card under a popup ----

bool CardUnderPopup::PopupOpen(const Transform& canvas) {
    for (auto& ch : canvas.gameObject()->children())
        if (ch->activeSelf() && PopupNames().count(ch->name())) return true;
    return false;
}

void CardUnderPopup::LateUpdate() {
    Transform* canvas = transform()->parent();
    if (!canvas) return;
    const bool under = PopupOpen(*canvas);
    const float dt = runtime().time().unscaledDeltaTime;
    alpha = under ? std::max(0.f, alpha - dt / kFade) : std::min(1.f, alpha + dt / kFade);
    for (auto& r : parts) {
        GameObject* part = r.get();
        if (!part) continue;
        auto* group = part->GetComponent<CanvasGroup>();
        if (!group) group = part->AddComponent<CanvasGroup>();
        group->alpha = alpha;
        if (part->activeSelf() != (alpha > 0.f)) part->SetActive(alpha > 0.f);
    }
}

// ---- the reveal of a won skin ----

namespace {
using TarnTools::EventUtil;
EventUtil::Handler RevealHandler(SkinReveal* self, std::function<void()> fn) {
    static const char id = 0;
    return EventUtil::Handler([fn = std::move(fn)](const std::any&) { fn(); }, self, &id);
}
}  // namespace

void SkinReveal::OnEnable() {
    if (listening_) return;
    EventUtil::AddListener(EnumEvent::UpdateSkin, RevealHandler(this, [this] { OnSkin(); }));
    listening_ = true;
}

void SkinReveal::OnDisable() {
    if (!listening_) return;
    EventUtil::RemoveListener(EnumEvent::UpdateSkin, RevealHandler(this, {}));
    listening_ = false;
}

void SkinReveal::OnSkin() {
    // On the canvas itself.
    if (CardUnderPopup::PopupOpen(*transform())) Show(DataManager::PlayerData->SkinId);
}

void SkinReveal::Show(int32_t skinId) {
    GameObject* overlayObject = overlay.get();
    if (!overlayObject) return;
    if (auto* show = UIShowController::Instance()) {
        if (SkinController* s = show->AdsShow.get()) before_ = s->skinId();
        show->ShowAdsSkin(skinId);
        if (auto* picture = overlayObject->GetComponentInChildren<RawImage>(true)) picture->texture = show->AdsRawImg;
    }
    // Last on the canvas: over the popup that paid it.
    overlayObject->transform()->SetAsLastSibling();
    overlayObject->SetActive(true);
    age_ = 0.f;
    closeAt_ = -1.f;
}

void SkinReveal::Close() {
    if (age_ >= 0.f && closeAt_ < 0.f) closeAt_ = std::max(age_, kFadeIn);
}

void SkinReveal::LateUpdate() {
    GameObject* overlayObject = overlay.get();
    if (!overlayObject || age_ < 0.f) return;
    age_ += runtime().time().unscaledDeltaTime;
    if (closeAt_ < 0.f && age_ >= kFadeIn + kHold) Close();
    float alpha = Smooth01(age_ / kFadeIn);
    if (closeAt_ >= 0.f) alpha = std::min(alpha, 1.f - Smooth01((age_ - closeAt_) / kFadeOut));
    if (auto* group = overlayObject->GetComponent<CanvasGroup>()) group->alpha = alpha;
    if (RectTransform* cardRect = card.get()) {
        // Up from small past full size, then settling.
        const float k = std::clamp(age_ / 0.35f, 0.f, 1.f);
        const float back = 1.f + 2.2f * std::pow(k - 1.f, 3.f) + 1.2f * std::pow(k - 1.f, 2.f);
        cardRect->SetLocalScale(Vector3(0.6f + 0.4f * back));
    }
    if (RectTransform* glowRect = glow.get()) glowRect->SetLocalEulerAngles({0.f, 0.f, -40.f * age_});
    if (closeAt_ >= 0.f && age_ >= closeAt_ + kFadeOut) {
        overlayObject->SetActive(false);
        age_ = -1.f;
        if (auto* show = UIShowController::Instance(); show && before_ >= 0) show->ShowAdsSkin(before_);
    }
}

SkinReveal* BuildSkinReveal(Transform* canvas) {
    RectTransform* overlay = UiBuilder::CreateRect("SkinReveal", canvas);
    overlay->Stretch();
    overlay->gameObject()->AddComponent<CanvasGroup>();
    Image* dim = UiBuilder::CreateImage("Dim", overlay, nullptr, Ui::DimAt(0.75f));
    dim->gameObject()->AddComponent<FillsScreen>();
    auto* tap = dim->gameObject()->AddComponent<Button>();
    tap->targetGraphic = dim;
    RectTransform* card = UiBuilder::CreateRect("Card", overlay);
    card->Place({0.5f, 0.5f}, {0.f, 40.f}, {800.f, 900.f});
    Image* face = UiBuilder::CreateImage("Face", card, Rounded(56.f), Ui::kWhite);
    face->raycastTarget = false;
    face->rectTransform()->Stretch();
    Image* header = UiBuilder::CreateImage("Header", card, Rounded(56.f), Ui::kPink);
    header->raycastTarget = false;
    Place(header, {0.5f, 1.f}, {0.f, 0.f}, {800.f, 170.f});
    Text* title = Label(header->transform(), "Title", "New skin!", "新皮肤！", 80.f, Ui::kWhite);
    title->rectTransform()->Stretch(0.f, 10.f, 0.f, 0.f);
    Outline(title, Color::Hex(0xB82A62), 4.f);
    Image* glow = UiBuilder::CreateImage("Glow", card, PopupArt::Burst(), Ui::kWhite);
    glow->raycastTarget = false;
    Place(glow, {0.5f, 0.5f}, {0.f, 0.f}, {640.f, 640.f});
    RawImage* picture = UiBuilder::CreateRect("Skin", card)->gameObject()->AddComponent<RawImage>();
    picture->raycastTarget = false;
    Place(picture, {0.5f, 0.5f}, {0.f, 0.f}, {520.f, 520.f});
    Text* caption = Label(card, "Caption", "Yours now, on your snake", "已获得并换上", 52.f, Ui::kInk);
    Place(caption, {0.5f, 0.f}, {0.f, 60.f}, {700.f, 80.f});
    auto* reveal = canvas->gameObject()->AddComponent<SkinReveal>();
    reveal->overlay = overlay->gameObject();
    reveal->card = card;
    reveal->glow = glow->rectTransform();
    tap->onClick.AddListener([r = Ref<SkinReveal>(reveal)] {
        if (SkinReveal* x = r.get()) x->Close();
    });
    overlay->gameObject()->SetActive(false);
    return reveal;
}

}  // namespace Wyrmpath::Content
