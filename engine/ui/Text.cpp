#include "engine/ui/Text.hpp"
#include <algorithm>
#include <cmath>
#include "engine/core/Runtime.hpp"

namespace Engine {

Font& Text::resolvedFont() {
    if (!font) font = Font::Default();
    return *font;
}

TextLayoutSettings Text::Settings() const {
    UiRect r = rect();
    TextLayoutSettings s;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.width = std::max(0.f, r.width);
    s.height = std::max(0.f, r.height);
    s.wrap = wrap;
    s.truncate = truncate;
    s.bestFit = resizeTextForBestFit;
    s.minSize = resizeTextMinSize;
    s.maxSize = resizeTextMaxSize;
    return s;
}

bool Text::Same(const TextLayoutSettings& a, const TextLayoutSettings& b) const {
    return a.fontSize == b.fontSize && a.alignment == b.alignment && a.lineSpacing == b.lineSpacing &&
           a.width == b.width && a.height == b.height && a.wrap == b.wrap && a.truncate == b.truncate &&
           a.bestFit == b.bestFit && a.minSize == b.minSize && a.maxSize == b.maxSize;
}

const TextLayout& Text::layout() {
    Font& f = resolvedFont();
    TextLayoutSettings s = Settings();
    if (!key_.valid || key_.text != text || key_.font != &f || key_.fontVersion != f.layoutVersion() ||
        !Same(key_.settings, s)) {
        layout_ = f.Layout(Font::DecodeUtf8(text), s);
        key_ = {text, &f, f.layoutVersion(), s, true};
    }
    return layout_;
}

float Text::preferredWidth() {
    TextLayoutSettings s = Settings();
    s.width = 0.f;
    s.bestFit = false;
    return resolvedFont().Layout(Font::DecodeUtf8(text), s).contentWidth;
}

float Text::preferredHeight() {
    TextLayoutSettings s = Settings();
    s.height = 0.f;
    s.bestFit = false;
    return resolvedFont().Layout(Font::DecodeUtf8(text), s).contentHeight;
}

void Text::Populate(UiGeometry& out) {
    Font& f = resolvedFont();
    const TextLayout& l = layout();
    out.texture = f.atlas();
    out.alphaTexture = true;
    UiRect r = rect();
    const Vector2 o = r.min();
    auto add = [&](const LaidOutGlyph& g, Vector2 offset, const Color& c, float edge) {
        UiRect q{o.x + g.qx0() + offset.x, o.y + g.qy0() + offset.y, g.qx1() - g.qx0(), g.qy1() - g.qy0()};
        out.AddRect(q, {g.u0, g.v1}, {g.u1, g.v0}, c, edge);
    };
    Color ec = effectColor;
    ec.a *= color.a;
    const float toBase = l.fontSize > 0.f ? f.basePixelSize() / l.fontSize : 1.f;
    if (effect == Effect::Shadow)
        for (const auto& g : l.glyphs) add(g, effectDistance, ec, 0.5f);
    if (effect == Effect::Outline) {
        // One copy per glyph, grown by the outline's width: an even ring with no seams. The
        // distance field is isotropic, so the larger of the two thicknesses is taken.
        float width = std::max(std::fabs(effectDistance.x), std::fabs(effectDistance.y)) * toBase;
        float edge = f.OutlineEdge(width);
        for (const auto& g : l.glyphs) add(g, {0.f, 0.f}, ec, edge);
    }
    for (const auto& g : l.glyphs) add(g, {0.f, 0.f}, color, 0.5f);

    if (showCaret && !l.lineOrigins.empty()) {
        // Blinks twice a second on unscaled time, so it shows while the game is paused.
        auto* rt = Runtime::CurrentOrNull();
        bool on = !rt || std::fmod(rt->time().unscaledTime, 1.0) < 0.5;
        if (on) {
            float s = l.fontSize / f.basePixelSize();
            size_t last = l.lineOrigins.size() - 1;
            float x = l.lineOrigins[last].x + l.lineWidths[last];
            float base = l.lineOrigins[last].y;
            float w = std::max(1.f, l.fontSize * 0.06f);
            // The '|' glyph, so the caret shares the text's atlas and batch.
            GlyphInfo bar = f.Glyph(U'|');
            if (!bar.empty) {
                UiRect q{o.x + x + w + -bar.pad * s, o.y + base + (bar.y0 - bar.pad) * s,
                         (bar.x1 - bar.x0 + 2.f * bar.pad) * s, (bar.y1 - bar.y0 + 2.f * bar.pad) * s};
                out.AddRect(q, {bar.u0, bar.v1}, {bar.u1, bar.v0}, color);
            }
        }
    }
}

}  // namespace Engine
