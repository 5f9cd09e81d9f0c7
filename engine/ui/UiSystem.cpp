#include "engine/ui/UiSystem.hpp"
#include <algorithm>
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Toggle.hpp"

namespace Engine {

namespace {
Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Position of an object in hierarchy order: root index, then sibling indices.
std::vector<int> HierarchyKey(const GameObject* g, const Scene& scene) {
    std::vector<int> key;
    for (; g; g = g->parentObject()) {
        const auto& list = g->parentObject() ? g->parentObject()->children() : scene.roots();
        int i = 0;
        for (; i < int(list.size()); ++i)
            if (list[i].get() == g) break;
        key.push_back(i);
    }
    std::reverse(key.begin(), key.end());
    return key;
}

struct DrawState {
    float alpha = 1.f;
    Matrix4x4 extra{1.f};  // press scales of the controls above
};

void Draw(GameObject* g, DrawState st, UiDrawData& out, UiGeometry& geo, std::vector<UiSystem::GraphicSpan>* spans) {
    if (!g->activeInHierarchy()) return;
    g->ForEachComponent<CanvasGroup>([&](CanvasGroup* group) {
        if (group->enabled()) st.alpha *= Mathf::Clamp01(group->alpha);
    });
    g->ForEachComponent<Selectable>([&](Selectable* s) {
        if (!s->enabled()) return;
        if (auto* t = dynamic_cast<Toggle*>(s)) t->RefreshGraphic();
        if (auto* f = dynamic_cast<InputField*>(s)) f->RefreshGraphics();
        if (Graphic* target = s->resolvedTargetGraphic()) {
            Color tint = s->CurrentTint();
            auto* t = dynamic_cast<Toggle*>(s);
            if (t && target == t->graphic.get()) tint.a *= t->isOn() ? 1.f : 0.f;
            target->stateTint = tint;
        }
        auto* rt = ComponentCast<RectTransform>(g->transform());
        if (rt && s->isPressed() && s->IsInteractable() && s->pressedScale != 1.f) {
            Vector3 c = Vector3(st.extra * Vector4(rt->WorldCenter(), 1.f));
            st.extra = glm::translate(Matrix4x4(1.f), c) *
                       glm::scale(Matrix4x4(1.f), Vector3(s->pressedScale, s->pressedScale, 1.f)) *
                       glm::translate(Matrix4x4(1.f), -c) * st.extra;
        }
    });
    if (auto* rt = ComponentCast<RectTransform>(g->transform())) {
        Matrix4x4 m = st.extra * rt->drawnMatrix();
        g->ForEachComponent<Graphic>([&](Graphic* gr) {
            if (!gr->enabled()) return;
            geo.Clear();
            gr->Populate(geo);
            if (geo.quads.empty()) return;
            Color tint = gr->stateTint;
            tint.a *= st.alpha;
            if (tint.a <= 0.f) return;
            const size_t first = out.vertices.size();
            for (const UiQuad& q : geo.quads) {
                Color c = Mul(q.color, tint);
                if (c.a <= 0.f) continue;
                Vector2 p[4];
                for (int k = 0; k < 4; ++k) p[k] = Vector2(m * Vector4(q.p[k], 0.f, 1.f));
                out.AddQuad(geo.texture, p, q.uv, c, geo.alphaTexture, nullptr, q.edge);
            }
            if (spans && out.vertices.size() > first) spans->push_back({gr, first, out.vertices.size()});
        });
    }
    for (size_t i = 0; i < g->children().size(); ++i) Draw(g->children()[i].get(), st, out, geo, spans);
}

void Hit(GameObject* g, bool blocks, const Vector2& p, Graphic*& hit) {
    if (!g->activeInHierarchy()) return;
    g->ForEachComponent<CanvasGroup>([&](CanvasGroup* group) {
        if (group->enabled() && !group->blocksRaycasts) blocks = false;
    });
    if (blocks) {
        if (auto* rt = ComponentCast<RectTransform>(g->transform())) {
            Vector4 l = rt->worldToLocalMatrix() * Vector4(p, 0.f, 1.f);
            g->ForEachComponent<Graphic>([&](Graphic* gr) {
                if (gr->enabled() && gr->raycastTarget && gr->HitTest({l.x, l.y})) hit = gr;
            });
        }
    }
    for (size_t i = 0; i < g->children().size(); ++i) Hit(g->children()[i].get(), blocks, p, hit);
}

// A shown canvas that no enabled canvas above it holds: it lays out, draws and takes taps itself.
bool IsShownRoot(const Canvas* c) {
    if (!c || !c->isActiveAndEnabled()) return false;
    for (GameObject* p = c->gameObject()->parentObject(); p; p = p->parentObject())
        if (auto* outer = p->GetComponent<Canvas>(); outer && outer->enabled()) return false;
    return true;
}
}  // namespace

UiSystem& UiSystem::Get(Runtime& rt) {
    if (auto* s = rt.GetSystem<UiSystem>()) return *s;
    return *rt.AddSystem(std::make_unique<UiSystem>(rt));
}

void UiSystem::SetScreenSize(int w, int h) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (w != width_ || h != height_) RectTransform::InvalidateLayout();
    width_ = w;
    height_ = h;
}

void UiSystem::SetSafeArea(int top, int bottom) {
    top = std::max(0, top);
    bottom = std::max(0, bottom);
    if (top != safeTop_ || bottom != safeBottom_) RectTransform::InvalidateLayout();
    safeTop_ = top;
    safeBottom_ = bottom;
}

void UiSystem::Register(Canvas* c) {
    for (auto& r : canvases_)
        if (r.get() == c) return;
    canvases_.push_back(c);
}

void UiSystem::Unregister(Canvas* c) {
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r.alive() || r.get() == c; });
}

std::vector<Canvas*> UiSystem::Canvases() const {
    struct Entry {
        Canvas* c;
        std::vector<int> key;
    };
    std::vector<Entry> list;
    for (auto& r : canvases_)
        if (Canvas* c = r.get(); IsShownRoot(c)) list.push_back({c, HierarchyKey(c->gameObject(), runtime_.scene())});
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.c->sortingOrder != b.c->sortingOrder) return a.c->sortingOrder < b.c->sortingOrder;
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    for (auto& e : list) out.push_back(e.c);
    return out;
}

void UiSystem::Layout() {
    // Root canvases lay out on their own, so their order does not matter here.
    std::vector<Canvas*>& roots = layoutScratch_;
    roots.clear();
    for (auto& r : canvases_)
        if (Canvas* c = r.get(); IsShownRoot(c)) roots.push_back(c);
    // A canvas scaler's settings are plain fields: every pass fits the canvases again.
    for (Canvas* c : roots) c->ApplyScreen(width_, height_, safeTop_, safeBottom_);
    const uint64_t epoch = RectTransform::LayoutEpoch();
    if (epoch == laidOut_) return;
    for (Canvas* c : roots)
        if (RectTransform* rt = c->rectTransform()) rt->SyncSubtree();
    laidOut_ = epoch;
}

void UiSystem::BuildCanvases(UiDrawData& out, std::vector<GraphicSpan>* spans) {
    Layout();
    UiGeometry geo;
    for (Canvas* c : Canvases()) Draw(c->gameObject(), DrawState{}, out, geo, spans);
}

Graphic* UiSystem::Raycast(const Vector2& p) {
    Layout();
    Graphic* hit = nullptr;
    for (Canvas* c : Canvases()) Hit(c->gameObject(), true, p, hit);
    return hit;
}

void UiSystem::AddGuiLabel(const UiRect& rect, std::string text, const GuiStyle& style) {
    labels_.push_back({rect, std::move(text), style});
}

void UiSystem::BuildGuiLabels(UiDrawData& out) {
    auto font = Font::Default();
    for (const Label& l : labels_) {
        TextLayoutSettings s;
        s.fontSize = float(std::max(1, l.style.fontSize));
        s.alignment = l.style.alignment;
        s.width = l.rect.width;
        s.height = l.rect.height;
        s.wrap = l.style.wrap;
        TextLayout lay = font->Layout(Font::DecodeUtf8(l.text), s);
        // The label's box, flipped from top-left window coordinates to the overlay's bottom-left ones.
        Vector2 o(l.rect.x, float(height_) - l.rect.y - l.rect.height);
        for (const auto& g : lay.glyphs) {
            Vector2 p[4] = {{o.x + g.qx0(), o.y + g.qy0()},
                            {o.x + g.qx1(), o.y + g.qy0()},
                            {o.x + g.qx1(), o.y + g.qy1()},
                            {o.x + g.qx0(), o.y + g.qy1()}};
            Vector2 uv[4] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
            out.AddQuad(font->atlas(), p, uv, l.style.color, true);
        }
    }
}

std::vector<OverlaySource> UiSystem::OverlaySources() {
    auto fit = [this](int w, int h) {
        if (w > 0 && h > 0 && (w != width_ || h != height_)) SetScreenSize(w, h);
    };
    OverlaySource canvases{0, [this, fit](UiDrawData& out, int w, int h) {
                               fit(w, h);
                               BuildCanvases(out);
                           }};
    OverlaySource labels{1000, [this, fit](UiDrawData& out, int w, int h) {
                             fit(w, h);
                             BuildGuiLabels(out);
                         }};
    return {canvases, labels};
}

void UiSystem::FrameBegin() {
    labels_.clear();
    Layout();
    events_.Update(runtime_.time().unscaledDeltaTime);
}

}  // namespace Engine
