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

constexpr float kPx = 14.f;             // pixels per unit: a 3-wall row's labels need the room
constexpr float kHalfView = 13.f;       // units either side of the track's centre
constexpr float kColumnLength = 60.f;   // units of track per column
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
        for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(std::lround(p[i] * (1.f - a) + 255.f * std::clamp(rgb[i], 0.f, 1.f) * a));
    }
    void Fill(float x0, float y0, float x1, float y1, Color c, float a = 1.f) {
        for (int y = std::max(0, static_cast<int>(std::floor(std::min(y0, y1)))); y < std::min(h, static_cast<int>(std::ceil(std::max(y0, y1)))); ++y)
            for (int x = std::max(0, static_cast<int>(std::floor(std::min(x0, x1)))); x < std::min(w, static_cast<int>(std::ceil(std::max(x0, x1)))); ++x)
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
            const float top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx, bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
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

Color OpColor(EnumDoorNumType t) {
    switch (t) {
        case EnumDoorNumType::Add: return Color::Hex(0x16D160);
        case EnumDoorNumType::Mult: return Color::Hex(0x1E8CFF);
        case EnumDoorNumType::Sub: return Color::Hex(0xFF4A00);
        case EnumDoorNumType::Div: return Color::Hex(0xF01E2C);
    }
    return Color::White();
}

Bounds RendererBounds(GameObject& go) {
    bool any = false;
    Bounds b;
    for (MeshRenderer* r : go.GetComponentsInChildren<MeshRenderer>()) {
        Bounds rb = r->worldBounds();
        if (!any) b = rb;
        else {
            b.Encapsulate(rb.min());
            b.Encapsulate(rb.max());
        }
        any = true;
    }
    return b;
}

// Where a level point (x, z) lands in the picture: columns left to right, z rising upwards.
struct Layout {
    float startZ;
    int columns, columnPx, heightPx;
    int Column(float z) const { return std::clamp(static_cast<int>((z - startZ) / kColumnLength), 0, columns - 1); }
    float X(float x, int col) const { return static_cast<float>(kGutter + col * (columnPx + kGutter)) + (x + kHalfView) * kPx; }
    float Y(float z, int col) const { return static_cast<float>(kHeader + heightPx) - (z - startZ - col * kColumnLength) * kPx; }
};

void DrawLevel(const LevelCfgData& level, int index, Font& font, const std::string& out) {
    const Content::WorldTheme& theme = Content::WorldThemeFor(index);
    const float finishZ = level.FinishPos.z;
    const float startZ = -15.f, endZ = finishZ + 22.f;
    Layout lay{startZ, static_cast<int>(std::ceil((endZ - startZ) / kColumnLength)), static_cast<int>(kHalfView * 2.f * kPx),
               static_cast<int>(kColumnLength * kPx)};
    Canvas c(kGutter + lay.columns * (lay.columnPx + kGutter), kHeader + lay.heightPx + kGutter);
    c.Fill(0, 0, static_cast<float>(c.w), static_cast<float>(c.h), theme.skyHorizon);

    const long long best = Content::BestPathOf(level, Content::kStartLength).length;
    const long long longest = Content::LongestLength(level);
    const bool down = index % 2 == 0;  // on the first play through
    char head[200];
    std::snprintf(head, sizeof head, "Level %d  %s  best %lld  %s finish", index + 1, theme.name.c_str(), best,
                  down ? "Down" : "Tower");
    c.Text(font, head, static_cast<float>(c.w) * 0.5f, kHeader * 0.35f, 22.f, Color::White());

    // Boxes in level units (x0..x1 across, z0..z1 along), split over the columns they cross.
    auto box = [&](float x0, float x1, float z0, float z1, Color col, float a = 1.f) {
        for (int k = lay.Column(z0); k <= lay.Column(z1); ++k) {
            const float lo = std::max(z0, startZ + k * kColumnLength), hi = std::min(z1, startZ + (k + 1) * kColumnLength);
            if (lo < hi) c.Fill(lay.X(x0, k), lay.Y(lo, k), lay.X(x1, k), lay.Y(hi, k), col, a);
        }
    };
    // A hazard's reach: a translucent fill, hatching and a solid outline, plain on any track colour.
    auto reachBox = [&](float x0, float x1, float z0, float z1) {
        const Color red = Color::Hex(0xFF2E3A);
        for (int k = lay.Column(z0); k <= lay.Column(z1); ++k) {
            const float lo = std::max(z0, startZ + k * kColumnLength), hi = std::min(z1, startZ + (k + 1) * kColumnLength);
            if (lo >= hi) continue;
            const float px0 = lay.X(x0, k), px1 = lay.X(x1, k), py0 = lay.Y(hi, k), py1 = lay.Y(lo, k);
            c.Fill(px0, py0, px1, py1, red, 0.35f);
            for (int y = static_cast<int>(py0); y < static_cast<int>(py1); ++y)
                for (int x = static_cast<int>(px0); x < static_cast<int>(px1); ++x)
                    if ((x + y) % 10 < 3) c.Blend(x, y, red, 0.8f);
            c.Frame(px0, py0, px1, py1, red);
        }
    };
    // A label goes in the column of the thing it names (`of`), even when it pokes out of it.
    auto label = [&](const std::string& text, float x, float z, float size, Color col, float of = NAN) {
        const int k = lay.Column(std::isnan(of) ? z : of);
        c.Text(font, text, lay.X(x, k), lay.Y(z, k), size, col);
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

    for (const LevelItemCfg& cfg : level.LevelItemCfgs) {
        Prefab pfb = Resources::LoadTemplate(std::string(LevelManager::kItemPath) + cfg.ItemName);
        if (!pfb) continue;
        GameObject* item = Instantiate(pfb);
        LevelController::Place(*item, cfg);
        ApplyItemRecord(*item, cfg);
        const Vector3 at = item->transform()->position();
        if (auto* zone = item->GetComponent<Content::DangerZone>()) {
            // The reach of the hazard (sweeps and swings included), at least a unit deep to show.
            const float mid = at.z + (zone->MinZ + zone->MaxZ) * 0.5f, reach = std::max(0.5f, (zone->MaxZ - zone->MinZ) * 0.5f);
            // The hazard's body, then its reach over it: a body often covers all of its reach.
            Bounds b = RendererBounds(*item);
            box(b.min().x, b.max().x, b.min().z, b.max().z, Color::Hex(0x4A4F5C), 0.9f);
            reachBox(at.x + zone->MinX, at.x + zone->MaxX, mid - reach, mid + reach);
            label(cfg.ItemName, at.x, mid + reach + 0.9f, 15.f, Color::Hex(0xFFD23A), mid);
        } else if (auto* tower = item->GetComponentInChildren<TowerItem>()) {
            Bounds b = RendererBounds(*item);
            box(b.min().x, b.max().x, b.min().z, b.max().z, Color::Hex(0xFF4D6D));
            label((cfg.ItemName == "Tower_Tall" ? "tall " : "tower ") + std::to_string(tower->Num), at.x, at.z, 18.f, Color::White());
        } else if (item->GetComponent<OnOffItem>()) {
            box(-half, half, at.z - 0.3f, at.z + 0.3f, Color::Hex(0x8E7BFF));
            label("gate", at.x, at.z + 1.2f, 15.f, Color::White(), at.z);
        }
        for (NumWallItem* wall : item->GetComponentsInChildren<NumWallItem>()) {
            Bounds b = RendererBounds(*wall->gameObject());
            float x0 = b.min().x, x1 = b.max().x;
            std::string text = std::string(DoorSign(wall->DoorNumType)) + std::to_string(wall->Num);
            if (auto* mover = wall->GetComponentInParent<MoveItem>()) {
                // A sliding wall: its whole run, and the wall where it starts.
                box(at.x + mover->StartX - 1.3f, at.x + mover->EndX + 1.3f, at.z - 0.15f, at.z + 0.15f, Color::Hex(0x4A4F5C));
                x0 = at.x + mover->StartX - 1.3f;
                x1 = x0 + 2.6f;
                text += " <>";
            }
            box(x0 + 0.05f, x1 - 0.05f, b.min().z - 0.25f, b.max().z + 0.25f, OpColor(wall->DoorNumType));
            // As large as fits over the wall, with a little room either side.
            const float room = (x1 - x0) * kPx - 6.f, wide = font.MeasureWidth(Font::DecodeUtf8(text), 18.f);
            label(text, (x0 + x1) * 0.5f, at.z + 1.4f, std::clamp(18.f * room / wide, 13.f, 18.f), Color::White(), at.z);
        }
        DestroyImmediate(item);
    }

    box(-half - 0.6f, half + 0.6f, finishZ - 0.3f, finishZ + 0.3f, Color::Hex(0xFFC82E));
    if (down) {
        box(-2.9f, 2.9f, finishZ + 14.f, finishZ + 17.f, theme.shaft);
        label("pads to " + std::to_string(static_cast<long long>(Content::PadsFor(longest)) * 5), 0.f, finishZ + 15.5f, 14.f,
              Color::White());
    } else {
        box(-2.3f, 2.3f, finishZ + 7.f, finishZ + 11.f, Color::Hex(0x7B45FF));
        label("finish tower", 0.f, finishZ + 9.f, 14.f, Color::White());
    }
    label("finish", 0.f, finishZ - 1.2f, 14.f, Color::Hex(0xFFC82E));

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
            if (a == "--assets") assets = value();
            else if (a == "--out") outDir = value();
            else if (a == "--level") only = std::stoi(value());
            else if (a == "--help") {
                std::puts("level_preview [--assets DIR] [--out DIR] [--level N]: top-down PNGs of the levels");
                return 0;
            } else throw std::invalid_argument("unknown option '" + a + "'");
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
        if (auto faults = Content::CheckLevels(*configs.game, rt.resources()); !faults.empty()) throw std::runtime_error(faults.front());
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
