// Top-down pictures of the levels for designers: the world's land and props, the track, every
// item with its number or kind, and the finish. Drawn on the CPU from the real item templates
// (their renderers' and zones' extents), no window or GPU needed.
//   level_preview [--assets DIR] [--out DIR] [--level N]   one PNG per level: level_NNN.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include "content/ItemLooks.hpp"
#include "content/LevelContent.hpp"
#include "content/LevelRules.hpp"
#include "content/MainScene.hpp"
#include "content/WorldTheme.hpp"
#include "tools/levels/PreviewLayout.hpp"
#include "engine/render/Font.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Texture.hpp"
#include "game/flow/LevelManager.hpp"
#include "game/items/ItemRecord.hpp"
#include "game/items/LevelItem.hpp"
#include "game/items/MoveItem.hpp"
#include "game/items/NumWallItem.hpp"
#include "game/items/OnOffItem.hpp"
#include "game/items/TowerItem.hpp"

using namespace Engine;
using namespace Wyrmpath;
namespace fs = std::filesystem;

namespace {

constexpr float kPx = 14.f;                // pixels per unit: a 3-wall row's labels need the room
constexpr float kHalfView = 13.f;          // units either side of the track's centre
constexpr float kColumnLength = 60.f;      // units of track per column, about
constexpr int kGutter = 16, kHeader = 64;  // room above the columns for the labels that poke out

// An RGB picture with filled boxes and text, y down.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_ * 3), 255) {}
    void Blend(int x, int y, Color c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &px[static_cast<size_t>((y * w + x) * 3)];
        const float rgb[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<uint8_t>(std::lround(p[i] * (1.f - a) + 255.f * std::clamp(rgb[i], 0.f, 1.f) * a));
    }
    void Fill(float x0, float y0, float x1, float y1, Color c, float a = 1.f) {
        for (int y = std::max(0, static_cast<int>(std::floor(std::min(y0, y1))));
             y < std::min(h, static_cast<int>(std::ceil(std::max(y0, y1)))); ++y)
            for (int x = std::max(0, static_cast<int>(std::floor(std::min(x0, x1))));
                 x < std::min(w, static_cast<int>(std::ceil(std::max(x0, x1)))); ++x)
                Blend(x, y, c, a);
    }
    void Frame(float x0, float y0, float x1, float y1, Color c) {
        Fill(x0, y0, x1, y0 + 1.5f, c);
        Fill(x0, y1 - 1.5f, x1, y1, c);
        Fill(x0, y0, x0 + 1.5f, y1, c);
        Fill(x1 - 1.5f, y0, x1, y1, c);
    }
    void Dot(float cx, float cy, float r, Color c) {
        for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
            for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Blend(x, y, c, 1.f);
    }
    // Text centred on (cx, cy) at `size` pixels, with a dark outline so it reads on any colour.
    // The font's glyphs are distance fields: coverage comes from the distance to the outline.
    void Text(Font& font, const std::string& text, float cx, float cy, float size, Color c, bool outline = true) {
        const std::u32string s = Font::DecodeUtf8(text);
        const float width = font.MeasureWidth(s, size);
        font.RasterisePending();
        const Texture& atlas = *font.atlas();
        const float k = size / font.basePixelSize(), range = font.distanceRange();
        // Distance to the outline in picture pixels, positive inside; bilinear in the atlas.
        auto distance = [&](float u, float v) {
            const float fx = u * atlas.width() - 0.5f, fy = v * atlas.height() - 0.5f;
            const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
            const float tx = fx - x0, ty = fy - y0;
            auto at = [&](int x, int y) {
                x = std::clamp(x, 0, atlas.width() - 1);
                y = std::clamp(y, 0, atlas.height() - 1);
                return static_cast<float>(atlas.pixels()[static_cast<size_t>(y * atlas.width() + x)]);
            };
            const float top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx,
                        bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
            return (top * (1 - ty) + bottom * ty - 128.f) * range / 127.f * k;
        };
        const float ring = outline ? std::max(1.5f, size * 0.12f) : 0.f;
        float pen = cx - width * 0.5f;
        const float base = cy + (font.ascent() + font.descent()) * 0.5f * k;
        for (char32_t ch : s) {
            const GlyphInfo g = font.Glyph(ch);
            if (!g.empty) {
                const float qx0 = pen + (g.x0 - g.pad) * k, qx1 = pen + (g.x1 + g.pad) * k;
                const float qy0 = base - (g.y1 + g.pad) * k, qy1 = base - (g.y0 - g.pad) * k;
                for (int y = static_cast<int>(std::floor(qy0)); y < static_cast<int>(std::ceil(qy1)); ++y)
                    for (int x = static_cast<int>(std::floor(qx0)); x < static_cast<int>(std::ceil(qx1)); ++x) {
                        const float fu = (static_cast<float>(x) + 0.5f - qx0) / (qx1 - qx0);
                        const float fv = (static_cast<float>(y) + 0.5f - qy0) / (qy1 - qy0);
                        const float d = distance(g.u0 + (g.u1 - g.u0) * fu, g.v0 + (g.v1 - g.v0) * fv);
                        const float edge = std::clamp(d + ring + 0.5f, 0.f, 1.f), fill = std::clamp(d + 0.5f, 0.f, 1.f);
                        if (ring > 0.f && edge > 0.f) Blend(x, y, Color::Hex(0x1B1B3A), edge * 0.9f);
                        if (fill > 0.f) Blend(x, y, c, fill);
                    }
            }
            pen += g.advance * k;
        }
    }
};

// Gains green and blue, losses orange and magenta, as in the game but far enough apart to tell
// subtracting from dividing at a glance.
Color OpColor(EnumDoorNumType t) {
    switch (t) {
        case EnumDoorNumType::Add: return Color::Hex(0x16D160);
        case EnumDoorNumType::Mult: return Color::Hex(0x1E8CFF);
        case EnumDoorNumType::Sub: return Color::Hex(0xFF8A00);
        case EnumDoorNumType::Div: return Color::Hex(0xD0187C);
    }
    return Color::White();
}

const Color kHazardRed = Color::Hex(0xFF2E3A), kHazardBody = Color::Hex(0x4A4F5C), kTowerPink = Color::Hex(0xFF4D6D),
            kGateViolet = Color::Hex(0x8E7BFF), kFinishGold = Color::Hex(0xFFC82E), kStartGreen = Color::Hex(0x35E07A);

Bounds RendererBounds(GameObject& go) {
    bool any = false;
    Bounds b;
    for (MeshRenderer* r : go.GetComponentsInChildren<MeshRenderer>()) {
        Bounds rb = r->worldBounds();
        if (!any)
            b = rb;
        else {
            b.Encapsulate(rb.min());
            b.Encapsulate(rb.max());
        }
        any = true;
    }
    return b;
}

// Where a level point (x, z) lands in the picture: columns left to right, z rising upwards from
// the bottom of each column.
struct Layout {
    std::vector<float> starts;
    float endZ;
    int columnPx, heightPx;
    int columns() const { return static_cast<int>(starts.size()); }
    int Column(float z) const { return LevelPreview::ColumnOf(starts, z); }
    float ColumnEnd(int k) const { return k + 1 < columns() ? starts[static_cast<size_t>(k + 1)] : endZ; }
    float X(float x, int col) const {
        return static_cast<float>(kGutter + col * (columnPx + kGutter)) + (x + kHalfView) * kPx;
    }
    float Y(float z, int col) const {
        return static_cast<float>(kHeader + heightPx) - (z - starts[static_cast<size_t>(col)]) * kPx;
    }
};

// One placed item, read from its clone: what to draw, where, and the stretch it takes.
struct Piece {
    enum Kind { Hazard, Tower, Gate, Walls } kind = Walls;
    std::string name;
    Vector3 at;
    Bounds body;
    float x0 = 0, x1 = 0, z0 = 0, z1 = 0;  // a hazard's reach
    int towerNum = 0;
    struct Wall {
        float x0, x1, z0, z1;
        std::string text;
        EnumDoorNumType op;
        bool slides;
        float runX0, runX1;
    };
    std::vector<Wall> walls;
    LevelPreview::Span span() const {
        switch (kind) {
            case Hazard: return {std::min(z0, body.min().z), std::max(z1, body.max().z) + 2.f};
            case Tower: return {body.min().z, body.max().z};
            case Gate: return {at.z - 0.6f, at.z + 2.f};
            case Walls: break;
        }
        return {at.z - 0.6f, at.z + 2.4f};
    }
};

std::vector<Piece> ReadPieces(const LevelCfgData& level) {
    std::vector<Piece> out;
    for (const LevelItemCfg& cfg : level.LevelItemCfgs) {
        Prefab pfb = Resources::LoadTemplate(std::string(LevelManager::kItemPath) + cfg.ItemName);
        if (!pfb) continue;
        GameObject* item = Instantiate(pfb);
        LevelController::Place(*item, cfg);
        ApplyItemRecord(*item, cfg);
        Piece p;
        p.name = cfg.ItemName;
        p.at = item->transform()->position();
        p.body = RendererBounds(*item);
        if (auto* zone = item->GetComponent<Content::DangerZone>()) {
            // The reach of the hazard (sweeps and swings included), at least a unit deep to show.
            const float mid = p.at.z + (zone->minZ + zone->maxZ) * 0.5f,
                        reach = std::max(0.5f, (zone->maxZ - zone->minZ) * 0.5f);
            p.kind = Piece::Hazard;
            p.x0 = p.at.x + zone->minX;
            p.x1 = p.at.x + zone->maxX;
            p.z0 = mid - reach;
            p.z1 = mid + reach;
        } else if (auto* tower = item->GetComponentInChildren<TowerItem>()) {
            p.kind = Piece::Tower;
            p.towerNum = tower->Num;
        } else if (item->GetComponent<OnOffItem>()) {
            p.kind = Piece::Gate;
        }
        for (NumWallItem* wall : item->GetComponentsInChildren<NumWallItem>()) {
            Bounds b = RendererBounds(*wall->gameObject());
            Piece::Wall w{
                b.min().x,
                b.max().x,
                b.min().z,
                b.max().z,
                std::string(DoorSign(wall->DoorNumType) ? DoorSign(wall->DoorNumType) : "?") + std::to_string(wall->Num),
                wall->DoorNumType,
                false,
                0,
                0};
            if (auto* mover = wall->GetComponentInParent<MoveItem>()) {
                // A sliding wall: its whole run, and the wall where it starts.
                w.slides = true;
                w.runX0 = p.at.x + mover->StartX - 1.3f;
                w.runX1 = p.at.x + mover->EndX + 1.3f;
                w.x0 = w.runX0;
                w.x1 = w.x0 + 2.6f;
                w.text += " <>";
            }
            p.walls.push_back(w);
        }
        DestroyImmediate(item);
        out.push_back(std::move(p));
    }
    return out;
}

void DrawLevel(const LevelCfgData& level, int index, Font& font, const std::string& out) {
    const Content::WorldTheme& theme = Content::WorldThemeFor(index);
    const float finishZ = level.FinishPos.z;
    const float startZ = -15.f, endZ = finishZ + 22.f, snakeZ = -10.f;
    const std::vector<Piece> pieces = ReadPieces(level);
    // Columns break between things: every item, the start and the finish lie whole in one.
    std::vector<LevelPreview::Span> spans = {{snakeZ - 1.5f, snakeZ + 2.5f}, {finishZ - 1.5f, endZ}};
    for (const Piece& p : pieces) spans.push_back(p.span());
    Layout lay{LevelPreview::ColumnStarts(startZ, endZ, kColumnLength, spans, 12.f), endZ,
               static_cast<int>(kHalfView * 2.f * kPx), 0};
    float tallest = 0.f;
    for (int k = 0; k < lay.columns(); ++k)
        tallest = std::max(tallest, lay.ColumnEnd(k) - lay.starts[static_cast<size_t>(k)]);
    lay.heightPx = static_cast<int>(std::ceil(tallest * kPx));
    constexpr int kLegend = 84;
    Canvas c(std::max(kGutter + lay.columns() * (lay.columnPx + kGutter), 900),
             kHeader + lay.heightPx + kGutter + kLegend);
    c.Fill(0, 0, static_cast<float>(c.w), static_cast<float>(c.h), theme.skyHorizon);

    const long long best = Content::BestPathOf(level, Content::kStartLength).length;
    const long long longest = Content::LongestLength(level);
    const bool down = index % 2 == 0;  // on the first play through
    char head[200];
    std::snprintf(head, sizeof head, "Level %d  %s  best %lld  %s finish", index + 1, theme.name.c_str(), best,
                  down ? "Down" : "Tower");
    c.Text(font, head, static_cast<float>(c.w) * 0.5f, kHeader * 0.35f, 22.f, Color::White());

    // A box in level units (x0..x1 across, z0..z1 along). Ground and track split over the
    // columns they cross; a thing (`whole`) is drawn in the column of its middle.
    auto box = [&](float x0, float x1, float z0, float z1, Color col, float a = 1.f, bool whole = false) {
        const int first = lay.Column(whole ? (z0 + z1) * 0.5f : z0), last = lay.Column(whole ? (z0 + z1) * 0.5f : z1);
        for (int k = first; k <= last; ++k) {
            const float lo = whole ? z0 : std::max(z0, lay.starts[static_cast<size_t>(k)]),
                        hi = whole ? z1 : std::min(z1, lay.ColumnEnd(k));
            if (lo < hi) c.Fill(lay.X(x0, k), lay.Y(lo, k), lay.X(x1, k), lay.Y(hi, k), col, a);
        }
    };
    // A hazard's reach: a translucent fill, hatching and a solid outline, plain on any track colour.
    auto reachBox = [&](float x0, float x1, float z0, float z1) {
        const int k = lay.Column((z0 + z1) * 0.5f);
        const float px0 = lay.X(x0, k), px1 = lay.X(x1, k), py0 = lay.Y(z1, k), py1 = lay.Y(z0, k);
        c.Fill(px0, py0, px1, py1, kHazardRed, 0.35f);
        for (int y = static_cast<int>(py0); y < static_cast<int>(py1); ++y)
            for (int x = static_cast<int>(px0); x < static_cast<int>(px1); ++x)
                if ((x + y) % 10 < 3) c.Blend(x, y, kHazardRed, 0.8f);
        c.Frame(px0, py0, px1, py1, kHazardRed);
    };
    // Labels are drawn last, over everything, each clear of those before it. A label goes in
    // the column of the thing it names (`of`).
    struct Label {
        std::string text;
        float x, y, size;
        Color colour;
        bool fixed;  // a wall's number stays over its wall; others move out of the way
    };
    std::vector<Label> labels;
    auto label = [&](const std::string& text, float x, float z, float size, Color col, float of, bool fixed = false) {
        const int k = lay.Column(of);
        labels.push_back({text, lay.X(x, k), lay.Y(z, k), size, col, fixed});
    };

    box(-kHalfView, kHalfView, startZ, endZ, theme.ground);
    for (const Content::PropPlacement& p : Content::RoadsideProps(index, finishZ - 2.f)) {
        if (std::fabs(p.position.x) > kHalfView) continue;
        const int k = lay.Column(p.position.z);
        c.Dot(lay.X(p.position.x, k), lay.Y(p.position.z, k), 6.f * p.scale, theme.propMain);
        c.Dot(lay.X(p.position.x, k), lay.Y(p.position.z, k), 2.5f * p.scale, theme.propAccent);
    }
    const float half = Content::kTrackHalfWidth;
    box(-half, half, startZ, finishZ + 12.f, theme.track);
    for (float side : {-1.f, 1.f}) box(side * half, side * (half + 0.4f), startZ, finishZ + 12.f, theme.edge);
    for (float z = 2.5f; z < finishZ; z += 5.f) box(-half, half, z - 0.3f, z + 0.3f, theme.trackStripe);

    for (const Piece& p : pieces) {
        switch (p.kind) {
            case Piece::Hazard: {
                // The hazard's body, then its reach over it: a body often covers all of its reach.
                const float mid = (p.z0 + p.z1) * 0.5f;
                box(p.body.min().x, p.body.max().x, p.body.min().z, p.body.max().z, kHazardBody, 0.9f, true);
                reachBox(p.x0, p.x1, p.z0, p.z1);
                label(p.name, p.at.x, p.z1 + 0.9f, 15.f, Color::Hex(0xFFD23A), mid);
                break;
            }
            case Piece::Tower:
                box(p.body.min().x, p.body.max().x, p.body.min().z, p.body.max().z, kTowerPink, 1.f, true);
                label((p.name == "Tower_Tall" ? "tall " : "tower ") + std::to_string(p.towerNum), p.at.x, p.at.z, 18.f,
                      Color::White(), p.at.z);
                break;
            case Piece::Gate:
                box(-half, half, p.at.z - 0.3f, p.at.z + 0.3f, kGateViolet, 1.f, true);
                label("gate", p.at.x, p.at.z + 1.2f, 15.f, Color::White(), p.at.z);
                break;
            case Piece::Walls: break;
        }
        for (const Piece::Wall& w : p.walls) {
            if (w.slides) box(w.runX0, w.runX1, p.at.z - 0.15f, p.at.z + 0.15f, kHazardBody, 1.f, true);
            box(w.x0 + 0.05f, w.x1 - 0.05f, w.z0 - 0.25f, w.z1 + 0.25f, OpColor(w.op), 1.f, true);
            // As large as fits over the wall, with a little room either side.
            const float room = (w.x1 - w.x0) * kPx - 6.f, wide = font.MeasureWidth(Font::DecodeUtf8(w.text), 18.f);
            label(w.text, (w.x0 + w.x1) * 0.5f, p.at.z + 1.4f, std::clamp(18.f * room / wide, 13.f, 18.f), Color::White(),
                  p.at.z, true);
        }
    }

    box(-half - 0.6f, half + 0.6f, finishZ - 0.3f, finishZ + 0.3f, kFinishGold, 1.f, true);
    const int finishCol = lay.Column(finishZ);
    auto finishBox = [&](float x0, float x1, float z0, float z1, Color col) {
        c.Fill(lay.X(x0, finishCol), lay.Y(z0, finishCol), lay.X(x1, finishCol), lay.Y(z1, finishCol), col);
    };
    if (down) {
        finishBox(-2.9f, 2.9f, finishZ + 14.f, finishZ + 17.f, theme.shaft);
        label("pads to " + std::to_string(static_cast<long long>(Content::PadsFor(longest)) * 5), 0.f, finishZ + 15.5f,
              14.f, Color::White(), finishZ);
    } else {
        finishBox(-2.3f, 2.3f, finishZ + 7.f, finishZ + 11.f, Color::Hex(0x7B45FF));
        label("finish tower", 0.f, finishZ + 9.f, 14.f, Color::White(), finishZ);
    }
    label("finish", 0.f, finishZ - 1.2f, 14.f, kFinishGold, finishZ);

    // Where the snake's head starts, pointing the way it runs.
    {
        const int k = lay.Column(snakeZ);
        const float cx = lay.X(0.f, k), cy = lay.Y(snakeZ, k);
        c.Dot(cx, cy, 9.f, Color::Hex(0x1B1B3A));
        c.Dot(cx, cy, 7.f, kStartGreen);
        for (int i = 0; i < 12; ++i)
            c.Fill(cx - (12 - i) * 0.6f, cy - 12.f - i, cx + (12 - i) * 0.6f, cy - 11.f - i, kStartGreen);
        label("start", 0.f, snakeZ - 1.6f, 15.f, kStartGreen, snakeZ);
    }

    // The distance scale: a tick and its z every 10 units down the left of each column.
    for (int k = 0; k < lay.columns(); ++k) {
        const float x = lay.X(-kHalfView, k);
        for (float z = std::ceil(lay.starts[static_cast<size_t>(k)] / 10.f) * 10.f; z < lay.ColumnEnd(k); z += 10.f) {
            const float y = lay.Y(z, k);
            c.Fill(x, y - 1.f, x + 10.f, y + 1.f, Color::White());
            c.Text(font, std::to_string(static_cast<int>(z)), x + 24.f, y, 12.f, Color::White());
        }
    }

    LevelPreview::LabelPlacer placer;
    std::stable_partition(labels.begin(), labels.end(), [](const Label& l) { return l.fixed; });
    for (const Label& l : labels) {
        const float w = font.MeasureWidth(Font::DecodeUtf8(l.text), l.size) + 4.f, h = l.size * 1.05f;
        const LevelPreview::Rect wanted{l.x - w * 0.5f, l.y - h * 0.5f, l.x + w * 0.5f, l.y + h * 0.5f};
        const LevelPreview::Rect got = l.fixed ? placer.Keep(wanted) : placer.Place(wanted);
        c.Text(font, l.text, l.x, (got.y0 + got.y1) * 0.5f, l.size, l.colour);
    }

    // The legend: what each colour stands for, and the scale in time.
    {
        const float y = static_cast<float>(kHeader + lay.heightPx + kGutter) + 14.f;
        float x = static_cast<float>(kGutter);
        auto key = [&](Color col, const std::string& text, bool hatched = false, float row = 0.f) {
            const float yy = y + row * 30.f;
            c.Fill(x, yy, x + 26.f, yy + 16.f, col, hatched ? 0.35f : 1.f);
            if (hatched) {
                for (int py = static_cast<int>(yy); py < static_cast<int>(yy + 16.f); ++py)
                    for (int px = static_cast<int>(x); px < static_cast<int>(x + 26.f); ++px)
                        if ((px + py) % 10 < 3) c.Blend(px, py, col, 0.8f);
                c.Frame(x, yy, x + 26.f, yy + 16.f, col);
            }
            const float w = font.MeasureWidth(Font::DecodeUtf8(text), 14.f);
            c.Text(font, text, x + 34.f + w * 0.5f, yy + 8.f, 14.f, Color::White());
            x += 34.f + w + 22.f;
        };
        key(OpColor(EnumDoorNumType::Add), "+ add");
        key(OpColor(EnumDoorNumType::Sub), "- subtract");
        key(OpColor(EnumDoorNumType::Mult), "\u00d7 multiply");
        key(OpColor(EnumDoorNumType::Div), "\u00f7 divide");
        key(kTowerPink, "tower (price)");
        key(kGateViolet, "gate");
        x = static_cast<float>(kGutter);
        key(kHazardRed, "hazard's reach", true, 1.f);
        key(kHazardBody, "hazard / slider rail", false, 1.f);
        key(kStartGreen, "start", false, 1.f);
        key(kFinishGold, "finish", false, 1.f);
        c.Text(font, "z in units; 10 units = 2 s at the snake's speed", x + 170.f, y + 38.f, 14.f, Color::White());
    }

    Texture tex(c.w, c.h, TextureFormat::RGB8, "preview");
    tex.pixels() = c.px;
    if (!tex.SavePng(out)) throw std::runtime_error("cannot write " + out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = WYRM_DEFAULT_ASSETS_DIR, outDir = "level-previews";
    int only = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--assets")
                assets = value();
            else if (a == "--out")
                outDir = value();
            else if (a == "--level")
                only = std::stoi(value());
            else if (a == "--help") {
                std::puts("level_preview [--assets DIR] [--out DIR] [--level N]: top-down PNGs of the levels");
                return 0;
            } else
                throw std::invalid_argument("unknown option '" + a + "'");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "level_preview: %s\n", e.what());
            return 2;
        }
    }
    try {
        Runtime rt;
        rt.AddSystem(RenderSystem::CreateNull(64, 64));
        const GameConfigs configs = LoadGameConfigs(assets);
        Content::RegisterContent(rt, "");
        // The game plays a level with design faults; the tools refuse it.
        if (auto faults = Content::CheckLevels(*configs.game, rt.resources()); !faults.empty())
            throw std::runtime_error(faults.front());
        fs::create_directories(outDir);
        auto font = Font::Default();
        const auto& levels = configs.game->LevelCfgDatas;
        if (only < 0 || only > static_cast<int>(levels.size()))
            throw std::invalid_argument("--level: there are " + std::to_string(levels.size()) + " levels");
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
            if (only && i + 1 != only) continue;
            char name[32];
            std::snprintf(name, sizeof name, "level_%03d.png", i + 1);
            const std::string path = (fs::path(outDir) / name).string();
            DrawLevel(*levels[static_cast<size_t>(i)], i, *font, path);
            std::printf("%s\n", path.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "level_preview: %s\n", e.what());
        return 1;
    }
    return 0;
}
