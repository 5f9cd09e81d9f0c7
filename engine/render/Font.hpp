#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "engine/render/Texture.hpp"

namespace Engine {

// Metrics of one glyph at the font's base pixel size. Offsets are from the pen position on the
// baseline, in pixels, y up; (x0, y0)-(x1, y1) is the ink box. The atlas holds a distance field
// that reaches `pad` beyond the ink, so the quad to draw is the ink box grown by pad on every
// side; UVs address that quad (v from the top): (u0, v0) at its top-left, (u1, v1) at its
// bottom-right.
struct GlyphInfo {
    float advance = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float pad = 0;
    bool empty = true;  // nothing to draw (space)
};

// Where a block of text sits relative to its box (or to its origin when the box has no size).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextLayoutSettings {
    float fontSize = 32.f;  // em size in the caller's units
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    // The box, origin bottom-left, y up. A zero extent is unbounded: the text is then aligned
    // around the origin on that axis and never wraps or shrinks along it.
    float width = 0.f, height = 0.f;
    bool wrap = true;       // break lines at the box's width (words, or anywhere in CJK text)
    bool truncate = false;  // drop lines that end below the box
    // Shrink (or grow) to the largest whole size in [minSize, maxSize] that fits the box.
    bool bestFit = false;
    float minSize = 10.f, maxSize = 40.f;
};

struct LaidOutGlyph {
    char32_t codepoint = 0;
    int line = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // ink box, box coordinates
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // as in GlyphInfo
    float pad = 0;                         // as in GlyphInfo, box units
    // The quad that the UVs map onto.
    float qx0() const { return x0 - pad; }
    float qy0() const { return y0 - pad; }
    float qx1() const { return x1 + pad; }
    float qy1() const { return y1 + pad; }
};

struct TextLayout {
    std::vector<LaidOutGlyph> glyphs;  // drawable glyphs only (no spaces)
    std::vector<float> lineWidths;
    std::vector<Vector2> lineOrigins;  // pen position on each line's baseline where the line starts
    float fontSize = 0.f;              // the size used (differs from the asked one under best fit)
    float contentWidth = 0.f, contentHeight = 0.f;
    bool fits = true;  // within the box on every bounded axis
};

// A TrueType font with fallbacks (a CJK face for Chinese) whose glyphs are signed distance fields
// at one base pixel size in an R8 atlas (0.5 on the outline, rising inwards), so one atlas draws
// crisp edges and smooth outlines at any scale; callers scale the metrics to the size they draw at.
// A glyph's metrics and atlas cell are fixed on first use; its field is computed only when a
// renderer uploads the atlas (a headless run never pays for it).
class Font : public std::enable_shared_from_this<Font> {
public:
    // The game's own fonts (SetShippedFolder) with the system's as a fallback for characters
    // they lack, looked up only when one is first missing. Without shipped fonts: DejaVu Sans for
    // Latin text plus a CJK face found through fontconfig (one log line when there is none: such
    // characters then draw as the fallback box). Cached until the shipped folder changes.
    static std::shared_ptr<Font> Default();
    // The folder whose .otf, .ttf and .ttc files (in name order) make the default font; empty: none.
    static void SetShippedFolder(const std::string& folder);
    // The font files of a folder, in the order the default font takes them.
    static std::vector<std::string> FontFilesIn(const std::string& folder);
    // A font from a file, with fallback faces tried in order for characters it lacks.
    static std::shared_ptr<Font> Load(const std::string& path, const std::vector<std::string>& fallbacks = {},
                                      float basePixelSize = 48.f);
    // The default font's construction: a Latin face plus an optional CJK face (empty: none, with
    // a log line saying that Chinese text will show boxes).
    static std::shared_ptr<Font> Build(const std::string& latinPath, const std::string& cjkPath,
                                       float basePixelSize = 64.f);
    // The CJK font file that fontconfig offers for Chinese, or empty.
    static std::string FindCjkFontFile();
    static std::string FindLatinFontFile();
    ~Font();

    float basePixelSize() const { return base_; }
    // Rasterises the glyph on first use; a character no face has gives the fallback box.
    // The reference lasts until the next call (a full atlas may be reset).
    const GlyphInfo& Glyph(char32_t codepoint);
    float Kerning(char32_t a, char32_t b) const;  // at base size
    float ascent() const { return ascent_; }      // at base size, positive
    float descent() const { return descent_; }    // at base size, negative
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    // Width of a line of text at the given pixel size.
    float MeasureWidth(std::u32string_view text, float pixelSize);
    bool HasGlyph(char32_t codepoint) const;  // in some face
    // File of the face that draws this character; empty when none has it.
    std::string FaceFileFor(char32_t codepoint) const;
    int faceCount() const { return static_cast<int>(faces_.size()); }
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    // Computes the fields of glyphs handed out since the last call (the atlas does it itself
    // before an upload).
    void RasterisePending();
    // Distance from the outline that the field spans on each side, in base pixels.
    float distanceRange() const { return pad_; }
    // The field value on a line `width` base pixels outside the outline (0.5 on it): the edge at
    // which an outline of that width is cut. Widths past the field's reach are clamped.
    float OutlineEdge(float width) const;
    // Increases when glyph UVs already handed out become invalid (the atlas grew or was reset);
    // cached geometry built from older glyphs must be rebuilt.
    uint64_t layoutVersion() const { return layoutVersion_; }
    // Forgets every glyph's field (memory is short); they are made again when next drawn.
    void DropAtlas();

    // Lines, wrapping, alignment and best fit; glyph quads in box coordinates.
    TextLayout Layout(std::u32string_view text, const TextLayoutSettings& settings);

    static std::u32string DecodeUtf8(std::string_view utf8);  // invalid bytes become U+FFFD
    static std::string EncodeUtf8(std::u32string_view text);

private:
    Font() = default;
    struct Face;
    const Face* FaceOf(char32_t codepoint, int* glyphIndex) const;
    bool Reserve(int w, int h, int& outX, int& outY);
    void Grow();
    void ResetAtlas();
    const GlyphInfo& BoxGlyph();
    TextLayout LayoutAt(std::u32string_view text, const TextLayoutSettings& s, float size);
    void RasteriseBox(int x, int y, int w, int h, int stroke);

    std::vector<std::unique_ptr<Face>> faces_;
    // Faces to add when a character is first missing from every face (the system's fonts).
    std::function<std::vector<std::string>()> lateFallbacks_;
    bool lateFallbacksTried_ = false;
    std::unordered_map<char32_t, GlyphInfo> glyphs_;
    std::shared_ptr<Texture> atlas_;
    GlyphInfo box_;
    bool boxReady_ = false;
    bool atlasFullLogged_ = false;
    uint64_t layoutVersion_ = 1;
    float base_ = 48.f, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    float pad_ = 8.f;  // field reach, base pixels
    struct Pending {
        const Face* face = nullptr;  // null: the fallback box
        int glyph = 0, x = 0, y = 0, w = 0, h = 0, stroke = 0;
    };
    std::vector<Pending> pending_;
    int penX_ = 1, penY_ = 1, rowH_ = 0;  // atlas packing
};

}  // namespace Engine
