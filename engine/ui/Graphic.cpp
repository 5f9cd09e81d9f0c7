#include "engine/ui/Graphic.hpp"

namespace Engine {

void UiGeometry::AddRect(const UiRect& r, const Vector2& uv0, const Vector2& uv1, const Color& c, float edge) {
    UiQuad q;
    q.p[0] = {r.xMin(), r.yMin()};
    q.p[1] = {r.xMax(), r.yMin()};
    q.p[2] = {r.xMax(), r.yMax()};
    q.p[3] = {r.xMin(), r.yMax()};
    q.uv[0] = {uv0.x, uv0.y};
    q.uv[1] = {uv1.x, uv0.y};
    q.uv[2] = {uv1.x, uv1.y};
    q.uv[3] = {uv0.x, uv1.y};
    q.color = c;
    q.edge = edge;
    quads.push_back(q);
}

UiRect Graphic::rect() const {
    auto* rt = rectTransform();
    return rt ? rt->rect() : UiRect{};
}

}  // namespace Engine
