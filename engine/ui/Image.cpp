#include "engine/ui/Image.hpp"
#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Texture coordinates of a sprite's corners: bottom-left and top-right (v from the top).
void SpriteUv(const Sprite* s, Vector2& uv0, Vector2& uv1) {
    if (!s || !s->texture || s->texture->width() <= 0 || s->texture->height() <= 0) {
        uv0 = {0.f, 1.f};
        uv1 = {1.f, 0.f};
        return;
    }
    float tw = float(s->texture->width()), th = float(s->texture->height());
    uv0 = {s->x / tw, (s->y + s->height) / th};
    uv1 = {(s->x + s->width) / tw, s->y / th};
}

Vector2 Mix(const Vector2& a, const Vector2& b, const Vector2& t) { return a + (b - a) * t; }
}  // namespace

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite) return;
    float ppu = sprite->pixelsPerUnit > 0.f ? sprite->pixelsPerUnit : 100.f;
    float k = 100.f / ppu;
    rt->SetAnchors(rt->anchorMin(), rt->anchorMin());  // a native size has no stretch
    rt->SetSizeDelta({sprite->width * k, sprite->height * k});
}

UiRect Image::DrawRect() const {
    UiRect r = rect();
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || type == Type::Sliced || r.width <= 0 ||
        r.height <= 0)
        return r;
    float aspect = sprite->width / sprite->height;
    Vector2 piv = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f);
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        r.x += (r.width - w) * piv.x;
        r.width = w;
    } else {
        float h = r.width / aspect;
        r.y += (r.height - h) * piv.y;
        r.height = h;
    }
    return r;
}

void Image::Populate(UiGeometry& out) {
    out.texture = sprite ? sprite->texture : nullptr;
    out.alphaTexture = false;
    UiRect r = DrawRect();
    if (r.width <= 0.f || r.height <= 0.f) return;
    if (type == Type::Sliced && sprite)
        AddSliced(out, r, color);
    else if (type == Type::Filled)
        AddFilled(out, r, color);
    else {
        Vector2 uv0, uv1;
        SpriteUv(sprite.get(), uv0, uv1);
        out.AddRect(r, uv0, uv1, color);
    }
}

void Image::AddSliced(UiGeometry& out, const UiRect& r, const Color& c) const {
    Vector2 uv0, uv1;
    SpriteUv(sprite.get(), uv0, uv1);
    float mul = pixelsPerUnitMultiplier > 0.f ? pixelsPerUnitMultiplier : 1.f;
    float bl = sprite->borderL / mul, br = sprite->borderR / mul, bb = sprite->borderB / mul, bt = sprite->borderT / mul;
    // Borders wider than the rect shrink together.
    if (bl + br > r.width && bl + br > 0.f) {
        float k = r.width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > r.height && bb + bt > 0.f) {
        float k = r.height / (bb + bt);
        bb *= k;
        bt *= k;
    }
    float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    float sw = sprite->width > 0 ? sprite->width : 1.f, sh = sprite->height > 0 ? sprite->height : 1.f;
    float us[4] = {0.f, sprite->borderL / sw, 1.f - sprite->borderR / sw, 1.f};
    float vs[4] = {0.f, sprite->borderB / sh, 1.f - sprite->borderT / sh, 1.f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            UiRect q{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (q.width <= 0.f || q.height <= 0.f) continue;
            out.AddRect(q, Mix(uv0, uv1, {us[i], vs[j]}), Mix(uv0, uv1, {us[i + 1], vs[j + 1]}), c);
        }
}

void Image::AddFilled(UiGeometry& out, const UiRect& r, const Color& c) const {
    float f = Mathf::Clamp01(fillAmount);
    if (f <= 0.f) return;
    Vector2 uv0, uv1;
    SpriteUv(sprite.get(), uv0, uv1);
    auto uvAt = [&](const Vector2& p) { return Mix(uv0, uv1, (p - r.min()) / r.size()); };

    if (fillMethod != FillMethod::Radial360 || f >= 1.f) {
        UiRect q = r;
        if (fillMethod == FillMethod::Horizontal) {
            q.width = r.width * f;
            if (fillOrigin == Right) q.x = r.xMax() - q.width;
        } else if (fillMethod == FillMethod::Vertical) {
            q.height = r.height * f;
            if (fillOrigin == Top) q.y = r.yMax() - q.height;
        }
        out.AddRect(q, uvAt(q.min()), uvAt(q.max()), c);
        return;
    }

    // Radial: the rect's outline from the origin direction, swept by 360 * f degrees, as a fan
    // around the centre.
    const Vector2 centre = r.center();
    const Vector2 half = r.size() * 0.5f;
    static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};
    float start = kStart[std::clamp(fillOrigin, 0, 3)];
    float dir = fillClockwise ? -1.f : 1.f;
    float sweep = 360.f * f;
    auto edgePoint = [&](float deg) {
        float a = deg * Mathf::Deg2Rad;
        Vector2 d(std::cos(a), std::sin(a));
        float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
        float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
        return centre + d * std::min(tx, ty);
    };
    struct Mark {
        float s;
        Vector2 p;
    };
    std::vector<Mark> marks;
    marks.push_back({0.f, edgePoint(start)});
    const Vector2 corners[4] = {{r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}, {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}};
    for (const Vector2& k : corners) {
        float phi = std::atan2(k.y - centre.y, k.x - centre.x) * Mathf::Rad2Deg;
        float s = Mathf::Repeat(dir * (phi - start), 360.f);
        if (s > 1e-4f && s < sweep - 1e-4f) marks.push_back({s, k});
    }
    marks.push_back({sweep, edgePoint(start + dir * sweep)});
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.s < b.s; });
    std::vector<Vector2> pts;
    for (auto& m : marks) pts.push_back(m.p);
    if (fillClockwise) std::reverse(pts.begin(), pts.end());  // keep every triangle counter-clockwise
    for (size_t i = 0; i + 1 < pts.size(); i += 2) {
        UiQuad q;
        q.p[0] = centre;
        q.p[1] = pts[i];
        q.p[2] = pts[i + 1];
        q.p[3] = i + 2 < pts.size() ? pts[i + 2] : pts[i + 1];
        for (int k = 0; k < 4; ++k) q.uv[k] = uvAt(q.p[k]);
        q.color = c;
        out.quads.push_back(q);
    }
}

}  // namespace Engine
