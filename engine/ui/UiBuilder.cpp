#include "engine/ui/UiBuilder.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/SpriteFactory.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"

namespace Engine {

Canvas* UiBuilder::CreateCanvas(const std::string& name, Vector2 reference, float match) {
    GameObject* g = GameObject::Create(name);
    g->SetLayer(5);  // the UI layer
    g->AddComponent<RectTransform>();
    auto* scaler = g->AddComponent<CanvasScaler>();
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    return g->AddComponent<Canvas>();
}

RectTransform* UiBuilder::CreateRect(const std::string& name, Transform* parent, Vector2 size) {
    GameObject* g = GameObject::Create(name, parent);
    if (parent) g->SetLayer(parent->gameObject()->layer());
    auto* rt = g->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
}

Image* UiBuilder::CreateImage(const std::string& name, Transform* parent, std::shared_ptr<Sprite> sprite, Color color) {
    RectTransform* rt = CreateRect(name, parent);
    auto* img = rt->gameObject()->AddComponent<Image>();
    bool sliced = sprite && (sprite->borderL > 0 || sprite->borderR > 0 || sprite->borderT > 0 || sprite->borderB > 0);
    img->sprite = std::move(sprite);
    img->color = color;
    if (sliced) img->type = Image::Type::Sliced;
    return img;
}

Text* UiBuilder::CreateText(const std::string& name, Transform* parent, const std::string& text, float fontSize,
                            Color color, TextAnchor alignment) {
    RectTransform* rt = CreateRect(name, parent, {400.f, fontSize * 1.4f});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->resizeTextMaxSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return t;
}

Button* UiBuilder::CreateButton(const std::string& name, Transform* parent, std::shared_ptr<Sprite> sprite, Color color,
                                const std::string& label, float fontSize, Color labelColor) {
    Image* img = CreateImage(name, parent, std::move(sprite), color);
    img->rectTransform()->SetSizeDelta({360.f, 140.f});
    auto* b = img->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    if (!label.empty()) {
        Text* t = CreateText("Text", img->transform(), label, fontSize, labelColor, TextAnchor::MiddleCenter);
        t->rectTransform()->Stretch(12.f, 6.f, 12.f, 6.f);
        t->resizeTextForBestFit = true;
        t->resizeTextMinSize = fontSize * 0.5f;
        t->resizeTextMaxSize = fontSize;
    }
    return b;
}

Toggle* UiBuilder::CreateToggle(const std::string& name, Transform* parent, Vector2 size) {
    Image* bg = CreateImage(name, parent, SpriteFactory::RoundedRect(96, 96, 24.f), Color::Hex(0xE8ECF2));
    bg->rectTransform()->SetSizeDelta(size);
    auto* t = bg->gameObject()->AddComponent<Toggle>();
    t->targetGraphic = bg;
    Image* mark = CreateImage("Checkmark", bg->transform(), SpriteFactory::Icon(SpriteFactory::IconKind::Check, 128),
                              Color::Hex(0x2BB673));
    mark->raycastTarget = false;
    mark->rectTransform()->Stretch(size.x * 0.12f, size.y * 0.12f, size.x * 0.12f, size.y * 0.12f);
    t->graphic = mark;
    t->RefreshGraphic();
    return t;
}

InputField* UiBuilder::CreateInputField(const std::string& name, Transform* parent, const std::string& placeholder,
                                        Vector2 size, float fontSize) {
    Image* bg = CreateImage(name, parent, SpriteFactory::RoundedRect(96, 96, 20.f, 3.f, Color::Hex(0xB8C0CC)),
                            Color::White());
    bg->rectTransform()->SetSizeDelta(size);
    auto* f = bg->gameObject()->AddComponent<InputField>();
    f->targetGraphic = bg;
    Text* ph = CreateText("Placeholder", bg->transform(), placeholder, fontSize, Color::Hex(0x9AA3AF),
                          TextAnchor::MiddleLeft);
    ph->rectTransform()->Stretch(24.f, 8.f, 24.f, 8.f);
    ph->wrap = false;
    Text* tx = CreateText("Text", bg->transform(), "", fontSize, Color::Hex(0x1F2937), TextAnchor::MiddleLeft);
    tx->rectTransform()->Stretch(24.f, 8.f, 24.f, 8.f);
    tx->wrap = false;
    f->placeholder = ph;
    f->textComponent = tx;
    f->RefreshGraphics();
    return f;
}

}  // namespace Engine
