#include "engine/ui/RectTransform.hpp"
#include <atomic>
#include "engine/core/GameObject.hpp"

namespace Engine {

namespace {
std::atomic<uint64_t> g_layoutEpoch{1};
}

uint64_t RectTransform::LayoutEpoch() { return g_layoutEpoch.load(std::memory_order_relaxed); }
void RectTransform::InvalidateLayout() { g_layoutEpoch.fetch_add(1, std::memory_order_relaxed); }

UiRect RectTransform::ParentRect() const {
    if (auto* p = ComponentCast<RectTransform>(parent())) return p->rect();
    return {};
}

UiRect RectTransform::RectIn(const UiRect& pr) const {
    Vector2 size = pr.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

UiRect RectTransform::rect() const { return RectIn(ParentRect()); }

Vector2 RectTransform::AnchorReferenceIn(const UiRect& pr) const {
    return pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

Vector2 RectTransform::AnchorReference() const { return AnchorReferenceIn(ParentRect()); }

void RectTransform::Sync() { SyncIn(ParentRect()); }

void RectTransform::SyncIn(const UiRect& parentRect) {
    Transform* p = parent();
    uint64_t pid = p ? p->instanceId() : 0;
    Vector2 ref = AnchorReferenceIn(parentRect);
    Vector3 lp = localPosition();
    Vector2 local(lp.x, lp.y);
    if (!synced_) {
        // A fresh rect sits on its anchors; one that was placed before it became a rect keeps its place.
        if (local != Vector2(0.f)) anchored_ = local - ref;
    } else if (pid != lastParentId_) {
        // Reparented: a kept world placement changed the local position; kept local values did not.
        if (local != lastLocal_) anchored_ = local - ref;
    } else if (local != lastLocal_) {
        anchored_ = local - lastRef_;  // moved as a plain transform
    }
    Vector2 want = ref + anchored_;
    if (want != local) SetLocalPosition({want.x, want.y, lp.z});
    lastLocal_ = want;
    lastRef_ = ref;
    lastParentId_ = pid;
    synced_ = true;
}

// Rects below a plain transform measure against an empty parent rectangle, as ParentRect says.
void SyncBelow(GameObject* g, const UiRect& parentRect) {
    for (auto& ch : g->children()) {
        if (auto* rt = ComponentCast<RectTransform>(ch->transform()))
            rt->SyncSubtreeIn(parentRect);
        else
            SyncBelow(ch.get(), UiRect{});
    }
}

void RectTransform::SyncChildren() { SyncBelow(gameObject(), rect()); }

void RectTransform::SyncSubtree() { SyncSubtreeIn(ParentRect()); }

void RectTransform::SyncSubtreeIn(const UiRect& parentRect) {
    SyncIn(parentRect);
    SyncBelow(gameObject(), RectIn(parentRect));
}

static void SyncChain(RectTransform* rt) {
    // Parents first: a child's reference point depends only on sizes, but its world placement
    // depends on every ancestor's local position.
    std::vector<RectTransform*> chain;
    for (Transform* t = rt; t; t = t->parent())
        if (auto* r = ComponentCast<RectTransform>(t)) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        RectTransform* r = *it;
        r->SetAnchoredPosition(r->anchoredPosition());
    }
}

Vector2 RectTransform::anchoredPosition() {
    Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
    Sync();
    anchored_ = v;
    Sync();
}

void RectTransform::SetAnchorMin(const Vector2& v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(const Vector2& v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(const Vector2& mn, const Vector2& mx) {
    Sync();
    anchorMin_ = mn;
    anchorMax_ = mx;
    SyncSubtree();
}

void RectTransform::SetPivot(const Vector2& v) {
    Sync();
    pivot_ = v;
    SyncSubtree();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    Sync();
    sizeDelta_ = v;
    SyncSubtree();
}

void RectTransform::Place(const Vector2& ap, const Vector2& pos, const Vector2& size) {
    Sync();
    anchorMin_ = anchorMax_ = pivot_ = ap;
    sizeDelta_ = size;
    anchored_ = pos;
    SyncSubtree();
}

void RectTransform::Stretch(float l, float b, float r, float t) {
    Sync();
    anchorMin_ = {0.f, 0.f};
    anchorMax_ = {1.f, 1.f};
    sizeDelta_ = {-l - r, -b - t};
    anchored_ = Vector2(l, b) + sizeDelta_ * pivot_;
    SyncSubtree();
}

Vector2 RectTransform::offsetMin() { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() { return anchoredPosition() + sizeDelta_ * (Vector2(1.f) - pivot_); }

void RectTransform::SetOffsetMin(const Vector2& v) {
    Vector2 d = v - offsetMin();
    sizeDelta_ -= d;
    anchored_ += d * (Vector2(1.f) - pivot_);
    SyncSubtree();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    Vector2 d = v - offsetMax();
    sizeDelta_ += d;
    anchored_ += d * pivot_;
    SyncSubtree();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Sync();
    UiRect pr = ParentRect();
    float span = pr.size()[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    sizeDelta_[axis] = size - span;
    SyncSubtree();
}

void RectTransform::GetWorldCorners(Vector3 out[4]) {
    SyncChain(this);
    UiRect r = rect();
    const Matrix4x4& m = localToWorldMatrix();
    Vector2 c[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(c[i].x, c[i].y, 0.f, 1.f));
}

Vector3 RectTransform::WorldCenter() {
    Vector3 c[4];
    GetWorldCorners(c);
    return (c[0] + c[2]) * 0.5f;
}

Vector2 RectTransform::WorldToLocal(const Vector2& w) {
    SyncChain(this);
    Vector4 l = worldToLocalMatrix() * Vector4(w.x, w.y, 0.f, 1.f);
    return {l.x, l.y};
}

}  // namespace Engine
