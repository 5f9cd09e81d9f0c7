#include "content/UiKit.hpp"
#include "content/PopupArt.hpp"
#include "game/ui/LanguageText.hpp"

namespace Wyrmpath::Content::UiKit {
using namespace Engine;

RectTransform* Rect(GameObject& go) {
    if (auto* r = dynamic_cast<RectTransform*>(go.transform())) return r;
    go.SetLayer(kUiLayer);
    return go.AddComponent<RectTransform>();
}

void Place(Component* c, Vector2 anchor, Vector2 pos, Vector2 size) {
    dynamic_cast<RectTransform*>(c->transform())->Place(anchor, pos, size);
}

std::shared_ptr<Sprite> Rounded(float radius, float border, Color borderColor, Color fill) {
    const int size = static_cast<int>(radius * 2.f + 8.f);
    return SpriteFactory::RoundedRect(size, size, radius, border, borderColor, fill);
}

Text* FitText(Transform* parent, const std::string& name, const std::string& text, float size, Color color,
              TextAnchor align) {
    Text* t = UiBuilder::CreateText(name, parent, text, size, color, align);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = size * 0.6f;
    t->resizeTextMaxSize = size;
    t->raycastTarget = false;
    return t;
}

Text* Label(Transform* parent, const std::string& name, const std::string& en, const std::string& zh, float size,
            Color color, TextAnchor align) {
    Text* t = FitText(parent, name, en, size, color, align);
    auto* lang = t->gameObject()->AddComponent<LanguageText>();
    lang->EnglishStr = en;
    lang->ChineseStr = zh;
    // Outside a held build the component woke before it had its strings.
    t->text = LanguageText::LanguageIsChinese() ? zh : en;
    return t;
}

void Outline(Text* t, Color c, float width) {
    t->effect = Text::Effect::Outline;
    t->effectColor = c;
    t->effectDistance = {width, width};
}

Image* FillBar(Transform* track, const std::string& name, Color color) {
    Image* fill = UiBuilder::CreateImage(name, track, nullptr, color);
    fill->raycastTarget = false;
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = Image::Left;
    fill->fillAmount = 0.f;
    fill->rectTransform()->Stretch(10.f, 10.f, 10.f, 10.f);
    return fill;
}

Button* ChunkyBase(Transform* parent, const std::string& name, Color face, Color edge, Vector2 anchor, Vector2 pos,
                   Vector2 size, float radius, float depth) {
    Button* b = UiBuilder::CreateButton(name, parent, Rounded(radius), edge);
    Place(b, anchor, pos, size);
    Image* top = UiBuilder::CreateImage("Face", b->transform(), Rounded(radius), face);
    top->raycastTarget = false;
    top->rectTransform()->Stretch(0.f, depth, 0.f, 0.f);
    return b;
}

Image* ChunkyFace(Button* b) {
    Transform* face = b->transform()->Find("Face");
    return face ? face->gameObject()->GetComponent<Image>() : nullptr;
}

Image* Icon(Transform* parent, const std::string& name, SpriteFactory::IconKind kind, float size, Color color) {
    Image* i = UiBuilder::CreateImage(name, parent, SpriteFactory::Icon(kind, 128), color);
    i->raycastTarget = false;
    i->preserveAspect = true;
    i->rectTransform()->SetSizeDelta({size, size});
    return i;
}

Image* CoinIcon(Transform* parent, const std::string& name, float size) {
    Image* i = UiBuilder::CreateImage(name, parent, PopupArt::Coin(128), Color::White());
    i->raycastTarget = false;
    i->preserveAspect = true;
    i->rectTransform()->SetSizeDelta({size, size});
    return i;
}

namespace {
class RaisedPart : public Component {
public:
    Ref<GameObject> part;
    void OnEnable() override { Show(true); }
    void OnDisable() override { Show(false); }
    void OnDestroy() override {
        if (GameObject* p = part.get()) Destroy(p);
    }
    void Show(bool on) {
        if (GameObject* p = part.get(); p && p->activeSelf() != on) p->SetActive(on);
    }
};
}  // namespace

void RaiseOverTopBar(GameObject& popup, Transform* part, Transform* canvas) {
    auto* from = part ? dynamic_cast<RectTransform*>(part->parent()) : nullptr;
    if (!from || !canvas) return;
    // A holder laid out on the canvas as the part's parent is in the popup (which covers the canvas).
    RectTransform* holder = UiBuilder::CreateRect(popup.name() + "Title", canvas);
    holder->SetAnchors(from->anchorMin(), from->anchorMax());
    holder->SetPivot(from->pivot());
    holder->SetSizeDelta(from->sizeDelta());
    holder->SetAnchoredPosition(from->anchoredPosition());
    holder->SetLocalScale(from->localScale());
    part->SetParent(holder, false);
    if (Transform* top = canvas->Find("TopPanel")) holder->SetSiblingIndex(top->GetSiblingIndex() + 1);
    auto* raised = popup.AddComponent<RaisedPart>();
    raised->part = Ref<GameObject>(holder->gameObject());
    raised->Show(popup.activeInHierarchy());
}

}  // namespace Wyrmpath::Content::UiKit
