#include "engine/ui/InputField.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/EventSystem.hpp"

namespace Engine {

std::string InputField::Filter(std::string_view utf8, size_t existing) const {
    std::u32string in = Font::DecodeUtf8(utf8), out;
    for (char32_t c : in) {
        if (c < 0x20 || c == 0x7F) continue;  // one line only
        if (characterLimit > 0 && existing + out.size() >= size_t(characterLimit)) break;
        bool digit = c >= U'0' && c <= U'9';
        switch (contentType) {
            case ContentType::Standard: break;
            case ContentType::IntegerNumber:
                if (!digit && !(c == U'-' && existing + out.size() == 0)) continue;
                break;
            case ContentType::DecimalNumber:
                if (!digit && c != U'.' && !(c == U'-' && existing + out.size() == 0)) continue;
                break;
            case ContentType::Alphanumeric:
                if (!digit && !((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))) continue;
                break;
        }
        out.push_back(c);
    }
    return Font::EncodeUtf8(out);
}

void InputField::Apply(std::string t, bool notify) {
    t = Filter(t, 0);
    if (t == text_) return;
    text_ = std::move(t);
    RefreshGraphics();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string t) { Apply(std::move(t), true); }
void InputField::SetTextWithoutNotify(std::string t) { Apply(std::move(t), false); }

bool InputField::isFocused() const {
    EventSystem* es = EventSystem::Find(runtime());
    return es && es->focused() == this;
}

void InputField::ActivateInputField() {
    if (IsInteractable()) EventSystem::Get(runtime()).Focus(this);
}

void InputField::DeactivateInputField() {
    if (isFocused()) EventSystem::Find(runtime())->Focus(nullptr);
}

void InputField::Insert(std::string_view utf8) {
    size_t have = Font::DecodeUtf8(text_).size();
    std::string add = Filter(utf8, have);
    if (add.empty()) return;
    text_ += add;
    RefreshGraphics();
    onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
    std::u32string t = Font::DecodeUtf8(text_);
    if (t.empty()) return;
    t.pop_back();
    text_ = Font::EncodeUtf8(t);
    RefreshGraphics();
    onValueChanged.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::RefreshGraphics() {
    bool focused = isFocused();
    if (Text* t = textComponent.get()) {
        t->text = text_;
        t->showCaret = focused;
    }
    if (Graphic* p = placeholder.get()) p->stateTint.a = text_.empty() ? 1.f : 0.f;
}

}  // namespace Engine
