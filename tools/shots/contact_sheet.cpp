// Lays screenshots out on one labelled sheet.
//
//   contact_sheet --out sheet.png|sheet.jpg [--columns 8] [--thumb 180] [--font FILE.ttf] LIST
//
// LIST holds one "label<TAB>image.png" per line; a line "# heading" starts a new row under a
// heading. Labels are drawn with the given font, or the first sans face fontconfig names.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
#include <fontconfig/fontconfig.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string label, path;  // path empty: a heading
};

struct Canvas {
    int w, h;
    std::vector<unsigned char> px;  // RGB
    void Fill(int x0, int y0, int x1, int y1, const unsigned char c[3]) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) std::memcpy(&px[(y * w + x) * 3], c, 3);
    }
};

std::string SansFace() {
    std::string out;
    if (!FcInit()) return out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) out = reinterpret_cast<char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}

struct Pen {
    stbtt_fontinfo font{};
    std::vector<unsigned char> data;
    bool ok = false;
    bool Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
        ok = !data.empty() && stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
        return ok;
    }
    // Draws ASCII text with its top-left at (x, y), clipped to maxWidth.
    void Draw(Canvas& c, const std::string& text, int x, int y, float px, int maxWidth, const unsigned char col[3]) {
        if (!ok) return;
        float scale = stbtt_ScaleForPixelHeight(&font, px);
        int ascent;
        stbtt_GetFontVMetrics(&font, &ascent, nullptr, nullptr);
        float pen = 0;
        for (unsigned char ch : text) {
            int adv, lsb, x0, y0, x1, y1;
            stbtt_GetCodepointHMetrics(&font, ch, &adv, &lsb);
            stbtt_GetCodepointBitmapBox(&font, ch, scale, scale, &x0, &y0, &x1, &y1);
            if (pen + adv * scale > maxWidth) break;
            int bw = x1 - x0, bh = y1 - y0;
            if (bw > 0 && bh > 0) {
                std::vector<unsigned char> g(bw * bh);
                stbtt_MakeCodepointBitmap(&font, g.data(), bw, bh, bw, scale, scale, ch);
                int ox = x + static_cast<int>(pen) + x0, oy = y + static_cast<int>(ascent * scale) + y0;
                for (int j = 0; j < bh; ++j)
                    for (int i = 0; i < bw; ++i) {
                        int X = ox + i, Y = oy + j;
                        if (X < 0 || Y < 0 || X >= c.w || Y >= c.h) continue;
                        unsigned char* d = &c.px[(Y * c.w + X) * 3];
                        float a = g[j * bw + i] / 255.f;
                        for (int k = 0; k < 3; ++k) d[k] = static_cast<unsigned char>(d[k] * (1 - a) + col[k] * a);
                    }
            }
            pen += adv * scale;
        }
    }
};

// Box filter: good enough for a review thumbnail.
void Blit(Canvas& c, const unsigned char* img, int iw, int ih, int x, int y, int tw, int th) {
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            int sx0 = tx * iw / tw, sx1 = std::max(sx0 + 1, (tx + 1) * iw / tw);
            int sy0 = ty * ih / th, sy1 = std::max(sy0 + 1, (ty + 1) * ih / th);
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx, ++n)
                    for (int k = 0; k < 3; ++k) sum[k] += img[(sy * iw + sx) * 3 + k];
            int X = x + tx, Y = y + ty;
            if (X >= 0 && Y >= 0 && X < c.w && Y < c.h)
                for (int k = 0; k < 3; ++k) c.px[(Y * c.w + X) * 3 + k] = static_cast<unsigned char>(sum[k] / n);
        }
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "contact_sheet: %s\nusage: contact_sheet --out sheet.png [--columns N] [--thumb W] [--font F.ttf] LIST\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, list, fontPath;
    int columns = 8, thumb = 180;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out")
            out = next();
        else if (a == "--columns")
            columns = std::atoi(next().c_str());
        else if (a == "--thumb")
            thumb = std::atoi(next().c_str());
        else if (a == "--font")
            fontPath = next();
        else if (!a.empty() && a[0] != '-' && list.empty())
            list = a;
        else
            return Usage(("unknown argument '" + a + "'").c_str());
    }
    if (out.empty() || list.empty()) return Usage("--out and LIST are required");
    if (columns < 1 || thumb < 16) return Usage("--columns must be at least 1 and --thumb at least 16");

    std::ifstream in(list);
    if (!in) return Usage(("cannot read '" + list + "'").c_str());
    std::vector<Entry> entries;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (line[0] == '#') {
            entries.push_back({line.substr(line.find_first_not_of("# ") == std::string::npos
                                               ? line.size()
                                               : line.find_first_not_of("# ")),
                               ""});
            continue;
        }
        auto tab = line.find('\t');
        if (tab == std::string::npos) return Usage(("line without a tab: '" + line + "'").c_str());
        entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }

    // Rows: a heading always starts a fresh row.
    const int th = thumb * 16 / 9, label = 22, gap = 10, headH = 34;
    struct Cell {
        int x, y;
        const Entry* e;
    };
    std::vector<Cell> cells;
    int col = 0, y = gap;
    bool rowOpen = false;
    for (const Entry& e : entries) {
        if (e.path.empty()) {
            if (rowOpen) y += th + label + gap;
            cells.push_back({gap, y, &e});
            y += headH;
            col = 0;
            rowOpen = false;
            continue;
        }
        if (col == columns) {
            y += th + label + gap;
            col = 0;
        }
        cells.push_back({gap + col * (thumb + gap), y, &e});
        ++col;
        rowOpen = true;
    }
    if (rowOpen) y += th + label + gap;
    Canvas c{gap + columns * (thumb + gap), std::max(y, 1), {}};
    c.px.assign(static_cast<size_t>(c.w) * c.h * 3, 40);

    Pen pen;
    if (fontPath.empty()) fontPath = SansFace();
    if (!pen.Load(fontPath))
        std::fprintf(stderr, "contact_sheet: no font for labels ('%s'); drawing none\n", fontPath.c_str());
    const unsigned char white[3] = {235, 235, 235}, gold[3] = {255, 200, 80}, missing[3] = {120, 30, 30};
    int failed = 0;
    for (const Cell& cell : cells) {
        if (cell.e->path.empty()) {
            pen.Draw(c, cell.e->label, cell.x, cell.y + 4, 24.f, c.w - 2 * gap, gold);
            continue;
        }
        int iw, ih, n;
        unsigned char* img = stbi_load(cell.e->path.c_str(), &iw, &ih, &n, 3);
        if (!img) {
            c.Fill(cell.x, cell.y, cell.x + thumb, cell.y + th, missing);
            ++failed;
        } else {
            Blit(c, img, iw, ih, cell.x, cell.y, thumb, th);
            stbi_image_free(img);
        }
        pen.Draw(c, cell.e->label, cell.x, cell.y + th + 3, 15.f, thumb, white);
    }
    // A name ending in .jpg gets a JPEG: a sheet of 3D pictures is several times smaller so.
    const bool jpeg = out.size() > 4 && out.compare(out.size() - 4, 4, ".jpg") == 0;
    if (!(jpeg ? stbi_write_jpg(out.c_str(), c.w, c.h, 3, c.px.data(), 88)
               : stbi_write_png(out.c_str(), c.w, c.h, 3, c.px.data(), c.w * 3))) {
        std::fprintf(stderr, "contact_sheet: cannot write '%s'\n", out.c_str());
        return 1;
    }
    if (failed) std::fprintf(stderr, "contact_sheet: %d image(s) could not be read (drawn dark red)\n", failed);
    return 0;
}
