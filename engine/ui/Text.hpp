#pragma once
#include <memory>
#include <string>
#include "engine/render/Font.hpp"
#include "engine/ui/Graphic.hpp"

namespace Engine {

// A label: UTF-8 text laid out in its rect (alignment, wrapping, line spacing, best fit), with an
// optional shadow or outline that keeps it readable over busy backgrounds.
class Text : public Graphic {
public:
    enum class Effect { None, Shadow, Outline };

    std::string text;
    std::shared_ptr<Font> font;  // null: Font::Default()
    float fontSize = 40.f;       // canvas units (em size)
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    bool wrap = true;       // horizontal overflow: wrap at the rect's width, or run on
    bool truncate = false;  // vertical overflow: drop lines below the rect, or run on
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10.f, resizeTextMaxSize = 40.f;
    Effect effect = Effect::None;
    Color effectColor{0.f, 0.f, 0.f, 0.5f};
    Vector2 effectDistance{2.f, -2.f};  // shadow offset; outline thickness (x, y)
    bool showCaret = false;             // an input field's insertion mark after the last character

    Text() { raycastTarget = false; }
    Font& resolvedFont();
    // The layout for the current rect and settings (cached until one of them changes).
    const TextLayout& layout();
    float preferredWidth();   // of the widest line, at fontSize, unwrapped
    float preferredHeight();  // at fontSize, wrapped at the rect's width
    void Populate(UiGeometry& out) override;

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        uint64_t fontVersion = 0;
        TextLayoutSettings settings;
        bool valid = false;
    };
    TextLayoutSettings Settings() const;
    bool Same(const TextLayoutSettings& a, const TextLayoutSettings& b) const;
    Key key_;
    TextLayout layout_;
};

}  // namespace Engine
