#include "engine/render/Font.hpp"
#include "engine/core/Parallel.hpp"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>
#ifndef __ANDROID__
#include <fontconfig/fontconfig.h>
#endif
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#include "engine/core/AssetFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SharedLibrary.hpp"

namespace Engine {

namespace {
constexpr int kAtlasStartW = 1024, kAtlasStartH = 256;
// GLES 3.0 only promises 2048.
constexpr int kAtlasMax = 2048;
constexpr int kPad = 2;
constexpr char32_t kReplacement = 0xFFFD;
const char* kDejaVuPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// "file.ttc#2" names face 2 of a collection.
void SplitFaceIndex(const std::string& spec, std::string& path, int& index) {
    path = spec;
    index = 0;
    auto hash = spec.rfind('#');
    if (hash != std::string::npos && hash + 1 < spec.size() &&
        std::all_of(spec.begin() + hash + 1, spec.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        path = spec.substr(0, hash);
        index = std::stoi(spec.substr(hash + 1));
    }
}

#ifdef __ANDROID__
// A phone has the shipped fonts only.
std::string FontconfigLookup(const char*, char32_t) { return {}; }
#else
// fontconfig is opened by the first lookup, which only a font beyond the shipped ones needs.
// clang-format off
#define WYRM_FC_FUNCTIONS(X)                                                                                   \
    X(FcInit) X(FcNameParse) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontSort) X(FcFontSetDestroy)    \
    X(FcPatternDestroy) X(FcPatternGetCharSet) X(FcPatternGetString) X(FcPatternGetInteger) X(FcCharSetHasChar)
// clang-format on

WYRM_LIBRARY_TABLE(FontconfigApi, WYRM_FC_FUNCTIONS)

// Null, said once in the log, when the library is missing: lookups then find nothing.
const FontconfigApi* Fontconfig() {
    static LibraryApi<FontconfigApi> api("libfontconfig.so.1", &FontconfigApi::Bind);
    return api.GetOrWarn("Font: no system font lookup: ");
}

// First font file fontconfig offers for the pattern that has the given character.
std::string FontconfigLookup(const char* pattern, char32_t mustHave) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const FontconfigApi* fc = Fontconfig();
    if (!fc || !fc->FcInit()) return {};
    std::string found;
    FcPattern* pat = fc->FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return {};
    fc->FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    fc->FcDefaultSubstitute(pat);
    FcResult result;
    FcFontSet* set = fc->FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
    if (set) {
        for (int i = 0; i < set->nfont && found.empty(); ++i) {
            FcPattern* f = set->fonts[i];
            FcCharSet* cs = nullptr;
            FcChar8* file = nullptr;
            if (fc->FcPatternGetCharSet(f, FC_CHARSET, 0, &cs) != FcResultMatch || !fc->FcCharSetHasChar(cs, mustHave))
                continue;
            if (fc->FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch) continue;
            std::string path(reinterpret_cast<const char*>(file));
            auto ext = path.size() > 4 ? path.substr(path.size() - 4) : std::string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            if (ext != ".ttf" && ext != ".ttc" && ext != ".otf") continue;  // stb reads TrueType outlines
            // and draws CFF ones (an .otf or .ttc such as Noto Sans CJK) garbled.
            FcChar8* format = nullptr;
            if (fc->FcPatternGetString(f, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
                std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0)
                continue;
            int index = 0;
            fc->FcPatternGetInteger(f, FC_INDEX, 0, &index);
            found = index > 0 ? path + "#" + std::to_string(index) : path;
        }
        fc->FcFontSetDestroy(set);
    }
    fc->FcPatternDestroy(pat);
    return found;
}
#endif
}  // namespace

struct Font::Face {
    std::string file;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.f;  // font units to base pixels (em mapped to the base size)

    static std::unique_ptr<Face> Open(const std::string& spec, float base) {
        std::string path;
        int index = 0;
        SplitFaceIndex(spec, path, index);
        // In one read: a CJK face is megabytes, too slow to take a character at a time.
        auto bytes = AssetFiles::Read(path);
        if (!bytes || bytes->empty()) return nullptr;
        auto face = std::make_unique<Face>();
        face->file = path;
        face->data.assign(bytes->begin(), bytes->end());
        int offset = stbtt_GetFontOffsetForIndex(face->data.data(), index);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) return nullptr;
        face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, base);
        return face;
    }
};

Font::~Font() = default;

std::string Font::FindCjkFontFile() {
    static const std::string file = FontconfigLookup(":lang=zh-cn", U'\u4E2D');
    return file;
}

std::string Font::FindLatinFontFile() {
    static const std::string file = [] {
        std::string f = FontconfigLookup("DejaVu Sans", U'A');
        if (f.empty() && std::ifstream(kDejaVuPath)) f = kDejaVuPath;
        return f;
    }();
    return file;
}

namespace {
std::mutex gDefaultMutex;
std::string gShippedFolder;
std::shared_ptr<Font> gDefault;
}  // namespace

std::vector<std::string> Font::FontFilesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& name : AssetFiles::List(folder)) {
        std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : std::string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".otf" || ext == ".ttf" || ext == ".ttc") out.push_back(folder + "/" + name);
    }
    return out;
}

void Font::SetShippedFolder(const std::string& folder) {
    std::lock_guard lock(gDefaultMutex);
    if (folder == gShippedFolder) return;
    gShippedFolder = folder;
    gDefault.reset();
}

std::shared_ptr<Font> Font::Default() {
    std::lock_guard lock(gDefaultMutex);
    if (gDefault) return gDefault;
    const std::vector<std::string> shipped = gShippedFolder.empty() ? std::vector<std::string>{}
                                                                    : FontFilesIn(gShippedFolder);
    if (!shipped.empty()) {
        gDefault = Load(shipped.front(), std::vector<std::string>(shipped.begin() + 1, shipped.end()), 64.f);
        if (gDefault->faceCount() > 0) {
            gDefault->lateFallbacks_ = [] {
                std::vector<std::string> system;
                for (const std::string& f : {FindLatinFontFile(), FindCjkFontFile()})
                    if (!f.empty()) system.push_back(f);
                Log::Warning("Font: a character is missing from the shipped fonts; looking in the system's");
                return system;
            };
            return gDefault;
        }
        Log::Error("Font: the shipped fonts in '" + gShippedFolder + "' cannot be read; using the system's");
    } else if (!gShippedFolder.empty()) {
        Log::Error("Font: no font file in '" + gShippedFolder + "'; using the system's");
    }
    std::string latin = FindLatinFontFile();
    if (latin.empty()) Log::Error("Font: no Latin font found (install fonts-dejavu-core); text draws as boxes");
    gDefault = Build(latin, FindCjkFontFile());
    return gDefault;
}

void Font::DropAtlas() {
    glyphs_.clear();
    pending_.clear();
    boxReady_ = false;
    atlas_->Resize(kAtlasStartW, kAtlasStartH);
    std::fill(atlas_->pixels().begin(), atlas_->pixels().end(), uint8_t(0));
    atlas_->pixels().shrink_to_fit();
    penX_ = penY_ = 1;
    rowH_ = 0;
    ++layoutVersion_;
    atlas_->MarkChanged();
}

std::shared_ptr<Font> Font::Build(const std::string& latinPath, const std::string& cjkPath, float base) {
    std::vector<std::string> fallbacks;
    if (!cjkPath.empty()) fallbacks.push_back(cjkPath);
    auto font = Load(latinPath, fallbacks, base);
    if (cjkPath.empty() || font->faceCount() == 0 || font->FaceFileFor(U'\u4E2D').empty())
        Log::Warning("Font: no CJK font found (install fonts-wqy-microhei); Chinese characters draw as boxes");
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& path, const std::vector<std::string>& fallbacks, float base) {
    std::shared_ptr<Font> font(new Font());
    font->base_ = base;
    auto add = [&](const std::string& spec) {
        if (spec.empty()) return;
        if (auto face = Face::Open(spec, base))
            font->faces_.push_back(std::move(face));
        else
            Log::Error("Font: cannot read font file '" + spec + "'");
    };
    add(path);
    for (auto& f : fallbacks) add(f);
    if (!font->faces_.empty()) {
        const Face& f = *font->faces_.front();
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&f.info, &asc, &desc, &gap);
        font->ascent_ = asc * f.scale;
        font->descent_ = desc * f.scale;
        font->lineGap_ = gap * f.scale;
    } else {
        font->ascent_ = base * 0.8f;
        font->descent_ = -base * 0.2f;
        font->lineGap_ = 0.f;
    }
    // Whole pixels: the field is computed on the pixel grid of the ink box grown by this much.
    font->pad_ = std::max(4.f, std::round(base * 0.16f));
    font->atlas_ = std::make_shared<Texture>(kAtlasStartW, kAtlasStartH, TextureFormat::R8, "FontAtlas");
    font->atlas_->distanceRange = font->pad_;
    std::weak_ptr<Font> weak = font;
    font->atlas_->beforeUpload = [weak] {
        if (auto f = weak.lock()) f->RasterisePending();
    };
    return font;
}

const Font::Face* Font::FaceOf(char32_t cp, int* glyphIndex) const {
    for (auto& f : faces_) {
        int g = stbtt_FindGlyphIndex(&f->info, int(cp));
        if (g > 0) {
            if (glyphIndex) *glyphIndex = g;
            return f.get();
        }
    }
    return nullptr;
}

bool Font::HasGlyph(char32_t cp) const { return FaceOf(cp, nullptr) != nullptr; }

std::string Font::FaceFileFor(char32_t cp) const {
    const Face* f = FaceOf(cp, nullptr);
    return f ? f->file : std::string();
}

void Font::Grow() {
    int w = atlas_->width(), h = atlas_->height();
    int nw = h < w ? w : w * 2;
    int nh = h < w ? h * 2 : h;
    std::vector<uint8_t> old = atlas_->pixels();
    atlas_->Resize(nw, nh);
    for (int y = 0; y < h; ++y) std::memcpy(&atlas_->pixels()[size_t(y) * nw], &old[size_t(y) * w], size_t(w));
    float su = float(w) / nw, sv = float(h) / nh;
    auto rescale = [&](GlyphInfo& g) {
        g.u0 *= su;
        g.u1 *= su;
        g.v0 *= sv;
        g.v1 *= sv;
    };
    for (auto& [cp, g] : glyphs_) rescale(g);
    rescale(box_);
    ++layoutVersion_;  // pending cells keep their pixel places
}

void Font::ResetAtlas() {
    if (!atlasFullLogged_) {
        Log::Warning("Font: glyph atlas full; starting it over");
        atlasFullLogged_ = true;
    }
    glyphs_.clear();
    pending_.clear();
    boxReady_ = false;
    std::fill(atlas_->pixels().begin(), atlas_->pixels().end(), uint8_t(0));
    penX_ = penY_ = 1;
    rowH_ = 0;
    ++layoutVersion_;
}

bool Font::Reserve(int w, int h, int& outX, int& outY) {
    if (w + 2 > kAtlasMax || h + 2 > kAtlasMax) return false;
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (penX_ + w + 1 > atlas_->width()) {
            penX_ = 1;
            penY_ += rowH_;
            rowH_ = 0;
        }
        if (penX_ + w + 1 <= atlas_->width() && penY_ + h + 1 <= atlas_->height()) {
            outX = penX_;
            outY = penY_;
            penX_ += w;
            rowH_ = std::max(rowH_, h);
            return true;
        }
        if (atlas_->width() < kAtlasMax || atlas_->height() < kAtlasMax)
            Grow();
        else
            ResetAtlas();
    }
    return false;
}

const GlyphInfo& Font::BoxGlyph() {
    if (boxReady_) return box_;
    int w = std::max(4, int(base_ * 0.5f)), h = std::max(6, int(base_ * 0.7f));
    int stroke = std::max(1, int(base_ / 16.f));
    const int pad = int(pad_);
    GlyphInfo g;
    g.advance = w + base_ * 0.2f;
    g.x0 = std::round(base_ * 0.1f);
    g.x1 = g.x0 + w;
    g.y0 = 0;
    g.y1 = float(h);
    g.pad = pad_;
    int x = 0, y = 0;
    const int cw = w + 2 * pad, ch = h + 2 * pad;
    if (Reserve(cw + kPad, ch + kPad, x, y)) {
        pending_.push_back({nullptr, 0, x, y, cw, ch, stroke});
        g.u0 = float(x) / atlas_->width();
        g.v0 = float(y) / atlas_->height();
        g.u1 = float(x + cw) / atlas_->width();
        g.v1 = float(y + ch) / atlas_->height();
        g.empty = false;
        atlas_->MarkChanged();
    }
    box_ = g;
    boxReady_ = true;
    return box_;
}

// The hollow box's field: distance to its stroke, the band between the ink box and the ink box
// shrunk by the stroke width.
void Font::RasteriseBox(int x, int y, int w, int h, int stroke) {
    const float pad = pad_;
    const float cx = w * 0.5f, cy = h * 0.5f;
    const float ox = cx - pad, oy = cy - pad;  // outer half extents
    const float ix = ox - stroke, iy = oy - stroke;
    auto box = [](float px, float py, float bx, float by) {
        float qx = std::fabs(px) - bx, qy = std::fabs(py) - by;
        float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
        return outside + std::min(std::max(qx, qy), 0.f);
    };
    const int W = atlas_->width();
    auto& px = atlas_->pixels();
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            float pxc = i + 0.5f - cx, pyc = j + 0.5f - cy;
            float d = std::max(box(pxc, pyc, ox, oy), -box(pxc, pyc, ix, iy));
            px[size_t(y + j) * W + (x + i)] = uint8_t(std::clamp(128.f - d * 127.f / pad, 0.f, 255.f));
        }
}

void Font::RasterisePending() {
    if (pending_.empty()) return;
    const int W = atlas_->width();
    auto& px = atlas_->pixels();
    auto rasterise = [&](const Pending& p) {
        if (!p.face) {
            RasteriseBox(p.x, p.y, p.w, p.h, p.stroke);
            return;
        }
        int w = 0, h = 0, xo = 0, yo = 0;
        unsigned char* field = stbtt_GetGlyphSDF(&p.face->info, p.face->scale, p.glyph, int(pad_), 128, 127.f / pad_, &w,
                                                 &h, &xo, &yo);
        if (!field) return;
        for (int j = 0; j < std::min(h, p.h); ++j)
            std::memcpy(&px[size_t(p.y + j) * W + p.x], field + size_t(j) * w, size_t(std::min(w, p.w)));
        stbtt_FreeSDF(field, nullptr);
    };
    // A distance field costs milliseconds a glyph, and a screen's first text is dozens of them:
    // they are shared among threads. Each writes only its own cells and reads the faces.
    ParallelFor(
        pending_.size(), [&](size_t i) { rasterise(pending_[i]); }, std::clamp(int(pending_.size() / 3), 1, 8));
    pending_.clear();
    atlas_->MarkChanged();
}

float Font::OutlineEdge(float width) const {
    float w = std::clamp(width, 0.f, pad_ * 0.95f);
    return (128.f - w * 127.f / pad_) / 255.f;
}

const GlyphInfo& Font::Glyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    GlyphInfo g;
    int gi = 0;
    const Face* face = FaceOf(cp, &gi);
    if (!face && cp >= 0x20 && lateFallbacks_ && !lateFallbacksTried_) {
        lateFallbacksTried_ = true;
        for (const std::string& spec : lateFallbacks_())
            if (auto f = Face::Open(spec, base_)) faces_.push_back(std::move(f));
        face = FaceOf(cp, &gi);
    }
    if (!face) {
        if (cp < 0x20 || cp == 0x7F) return glyphs_[cp] = GlyphInfo{};  // control characters take no room
        g = BoxGlyph();
        return glyphs_[cp] = g;
    }
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&face->info, gi, &adv, &lsb);
    g.advance = adv * face->scale;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBox(&face->info, gi, face->scale, face->scale, &ix0, &iy0, &ix1, &iy1);
    int w = ix1 - ix0, h = iy1 - iy0;
    if (w > 0 && h > 0 && !stbtt_IsGlyphEmpty(&face->info, gi)) {
        int x = 0, y = 0;
        const int pad = int(pad_), cw = w + 2 * pad, ch = h + 2 * pad;
        if (Reserve(cw + kPad, ch + kPad, x, y)) {
            int W = atlas_->width(), H = atlas_->height();
            pending_.push_back({face, gi, x, y, cw, ch, 0});
            g.x0 = float(ix0);
            g.x1 = float(ix1);
            g.y0 = float(-iy1);
            g.y1 = float(-iy0);
            g.pad = pad_;
            g.u0 = float(x) / W;
            g.v0 = float(y) / H;
            g.u1 = float(x + cw) / W;
            g.v1 = float(y + ch) / H;
            g.empty = false;
            atlas_->MarkChanged();
        }
    }
    return glyphs_[cp] = g;
}

float Font::Kerning(char32_t a, char32_t b) const {
    int ga = 0, gb = 0;
    const Face* fa = FaceOf(a, &ga);
    const Face* fb = FaceOf(b, &gb);
    if (!fa || fa != fb) return 0.f;
    return stbtt_GetGlyphKernAdvance(&fa->info, ga, gb) * fa->scale;
}

float Font::MeasureWidth(std::u32string_view text, float size) {
    float s = size / base_, w = 0.f;
    char32_t prev = 0;
    for (char32_t c : text) {
        if (prev) w += Kerning(prev, c) * s;
        w += Glyph(c).advance * s;
        prev = c;
    }
    return w;
}

TextLayout Font::LayoutAt(std::u32string_view text, const TextLayoutSettings& st, float size) {
    TextLayout out;
    out.fontSize = size;
    const float s = size / base_;
    const bool wrap = st.wrap && st.width > 0.f;
    const float limit = st.width + 1e-3f;
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    std::vector<float> adv(text.size(), 0.f);  // advance of each character including kerning from its left neighbour

    auto advanceOf = [&](size_t i, size_t lineBegin) {
        char32_t c = text[i] == U'\t' ? U' ' : text[i];
        float a = Glyph(c).advance * s;
        if (i > lineBegin && text[i - 1] != U'\n') a += Kerning(text[i - 1], c) * s;
        return a;
    };
    auto measure = [&](size_t b, size_t e) {
        while (e > b && (text[e - 1] == U' ' || text[e - 1] == U'\t')) --e;  // trailing spaces take no room
        float w = 0.f;
        for (size_t i = b; i < e; ++i) w += adv[i];
        return w;
    };

    size_t paraBegin = 0;
    while (paraBegin <= text.size()) {
        size_t paraEnd = text.find(U'\n', paraBegin);
        if (paraEnd == std::u32string_view::npos) paraEnd = text.size();
        size_t lineBegin = paraBegin;
        float x = 0.f;
        size_t lastBreak = 0;  // 0: none (a break never falls at a line's first character)
        size_t i = lineBegin;
        while (i < paraEnd) {
            char32_t c = text[i];
            adv[i] = advanceOf(i, lineBegin);
            if (c == U' ' || c == U'\t') {
                x += adv[i];
                lastBreak = i + 1;
                ++i;
                continue;
            }
            bool cjk = IsCjk(c);
            if (cjk && i > lineBegin) lastBreak = i;
            if (wrap && i > lineBegin && x + adv[i] > limit) {
                size_t brk = lastBreak > lineBegin ? lastBreak : i;
                lines.push_back({lineBegin, brk, measure(lineBegin, brk)});
                lineBegin = brk;
                while (lineBegin < paraEnd && (text[lineBegin] == U' ' || text[lineBegin] == U'\t')) ++lineBegin;
                i = lineBegin;
                x = 0.f;
                lastBreak = 0;
                continue;
            }
            x += adv[i];
            if (cjk) lastBreak = i + 1;
            ++i;
        }
        lines.push_back({lineBegin, paraEnd, measure(lineBegin, paraEnd)});
        if (paraEnd >= text.size()) break;
        paraBegin = paraEnd + 1;
        if (paraBegin == text.size()) {
            lines.push_back({paraBegin, paraBegin, 0.f});  // a closing newline opens an empty line
            break;
        }
    }

    const float lineStep = lineHeight() * s * st.lineSpacing;
    const float ascent = ascent_ * s, descent = descent_ * s;
    size_t n = lines.size();
    float blockH = (n - 1) * lineStep + (ascent - descent);
    int col = int(st.alignment) % 3, row = int(st.alignment) / 3;
    float top = row == 0 ? st.height : row == 1 ? st.height * 0.5f + blockH * 0.5f : blockH;
    if (st.truncate && st.height > 0.f) {
        while (n > 1 && top - ascent - (n - 1) * lineStep + descent < -1e-3f) --n;
        lines.resize(n);
        blockH = (n - 1) * lineStep + (ascent - descent);
        if (row == 1) top = st.height * 0.5f + blockH * 0.5f;
        if (row == 2) top = blockH;
    }

    float maxW = 0.f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& L = lines[li];
        maxW = std::max(maxW, L.width);
        out.lineWidths.push_back(L.width);
        float pen = (st.width - L.width) * (col * 0.5f);
        float baseline = top - ascent - li * lineStep;
        out.lineOrigins.push_back({pen, baseline});
        for (size_t i = L.begin; i < L.end; ++i) {
            char32_t c = text[i] == U'\t' ? U' ' : text[i];
            pen += adv[i] - Glyph(c).advance * s;  // kerning part
            GlyphInfo g = Glyph(c);
            if (!g.empty) {
                LaidOutGlyph q;
                q.codepoint = text[i];
                q.line = int(li);
                q.x0 = pen + g.x0 * s;
                q.x1 = pen + g.x1 * s;
                q.y0 = baseline + g.y0 * s;
                q.y1 = baseline + g.y1 * s;
                q.u0 = g.u0;
                q.v0 = g.v0;
                q.u1 = g.u1;
                q.v1 = g.v1;
                q.pad = g.pad * s;
                out.glyphs.push_back(q);
            }
            pen += g.advance * s;
        }
    }
    out.contentWidth = maxW;
    out.contentHeight = blockH;
    out.fits = (st.width <= 0.f || maxW <= limit) && (st.height <= 0.f || blockH <= st.height + 1e-3f);
    return out;
}

TextLayout Font::Layout(std::u32string_view text, const TextLayoutSettings& st) {
    auto run = [&](float size) {
        // A glyph added mid-layout may grow or reset the atlas, which moves earlier glyphs' UVs.
        for (int attempt = 0;; ++attempt) {
            uint64_t v = layoutVersion_;
            TextLayout l = LayoutAt(text, st, size);
            if (v == layoutVersion_ || attempt == 2) return l;
        }
    };
    if (!st.bestFit || (st.width <= 0.f && st.height <= 0.f)) return run(st.fontSize);
    int lo = std::max(1, int(std::ceil(st.minSize))), hi = std::max(lo, int(std::floor(st.maxSize)));
    int best = lo;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (LayoutAt(text, st, float(mid)).fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return run(float(best));
}

std::u32string Font::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;  // resynchronise on the next byte
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string Font::EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c <= 0x10FFFF) {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace Engine
