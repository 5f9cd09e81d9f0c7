#pragma once
#include <string>
#include <string_view>
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Text.hpp"
#include "engine/core/Event.hpp"

namespace Engine {

// A one-line text entry. A tap focuses it; while focused, the window's text input types into it
// (the event system forwards it), Backspace deletes, Return ends the edit, and a press elsewhere
// ends it too. Text set from code fires onValueChanged when it changes, like typing.
class InputField : public Selectable {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

    Ref<Text> textComponent;   // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: none
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    bool isFocused() const;
    void ActivateInputField();    // focus
    void DeactivateInputField();  // end the edit (fires onEndEdit when focused)

    // Typing while focused (the event system calls these).
    void Insert(std::string_view utf8);
    void Backspace();

    void OnPointerClick(const PointerEventData&) override;
    void OnDisable() override;
    // Mirrors the text, the placeholder and the caret onto their graphics.
    void RefreshGraphics();

private:
    friend class EventSystem;
    std::string Filter(std::string_view utf8, size_t existing) const;
    void Apply(std::string text, bool notify);
    std::string text_;
};

}  // namespace Engine
