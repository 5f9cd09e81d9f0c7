#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "engine/render/Texture.hpp"

namespace Engine {

// Metrics of one glyph at the font's base pixel size. Offsets are from the pen position on the
// baseline, in pixels, y up; UVs address the atlas (v from the top).
struct GlyphInfo {
    float advance = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool empty = true;  // nothing to draw (space)
};

// A TrueType font with fallbacks (a CJK face for Chinese), rasterised on demand at one base pixel
// size into an R8 coverage atlas; callers scale the metrics to the size they draw at.
class Font {
public:
    // DejaVu Sans for Latin text plus a CJK face found through fontconfig (one log line when
    // there is none: such characters then draw as the fallback box). Cached: one instance per run.
    static std::shared_ptr<Font> Default();
    // A font from a file, with fallback faces tried in order for characters it lacks.
    static std::shared_ptr<Font> Load(const std::string& path, const std::vector<std::string>& fallbacks = {},
                                      float basePixelSize = 48.f);
    ~Font();

    float basePixelSize() const { return base_; }
    // Rasterises the glyph on first use; a character no face has gives the fallback box.
    const GlyphInfo& Glyph(char32_t codepoint);
    float Kerning(char32_t a, char32_t b) const;  // at base size
    float ascent() const { return ascent_; }      // at base size, positive
    float descent() const { return descent_; }    // at base size, negative
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    // Width of a line of text at the given pixel size.
    float MeasureWidth(std::u32string_view text, float pixelSize);
    bool HasGlyph(char32_t codepoint) const;  // in some face
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }

    static std::u32string DecodeUtf8(std::string_view utf8);  // invalid bytes become U+FFFD

private:
    Font() = default;
    struct Face;
    std::vector<std::unique_ptr<Face>> faces_;
    std::unordered_map<char32_t, GlyphInfo> glyphs_;
    std::shared_ptr<Texture> atlas_;
    float base_ = 48.f, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    int penX_ = 1, penY_ = 1, rowH_ = 0;  // atlas packing
};

}  // namespace Engine
