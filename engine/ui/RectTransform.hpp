#pragma once
#include "engine/core/Transform.hpp"

namespace Engine {

// An axis-aligned rectangle: position of the lower-left corner and size.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const UiRect&) const = default;
};

// The transform of a UI element: a rectangle placed in its parent's rectangle by anchors (fractions
// of the parent's size), a pivot (fraction of its own size), an anchored position (from the anchor
// reference point to the pivot) and a size delta (size beyond the anchors' span). Units are canvas
// units; the canvas maps them to window pixels, so world positions of UI objects are window pixels.
//
// The local position stays the truth for code that moves UI objects as plain transforms (tweens,
// coin flights): the anchored position is kept in step with it, and when the parent's rectangle
// changes the local position follows so that the anchored position is preserved.
class RectTransform : public Transform {
public:
    RectTransform() { InvalidateLayout(); }
    ~RectTransform() override = default;

    // Changes that a layout pass must see (a new rect, a new parent, a new window size or canvas)
    // bump this count; the UI system's pass over every rect runs only after it moved. Everything
    // else that moves a rect's reference point (its own or a parent's anchors, pivot or size) goes
    // through a setter, which brings the subtree in step at once.
    static uint64_t LayoutEpoch();
    static void InvalidateLayout();

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition();
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    void SetPivot(const Vector2& v);
    void SetSizeDelta(const Vector2& v);
    void SetAnchoredPosition(const Vector2& v);
    // Anchors and pivot at one point of the parent (0..1 each), then position and size.
    void Place(const Vector2& anchorAndPivot, const Vector2& anchoredPosition, const Vector2& size);
    // Stretch over the parent with the given insets (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Corners relative to the anchors' corners.
    Vector2 offsetMin();
    Vector2 offsetMax();
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);

    // The rectangle in local coordinates (the pivot at the origin).
    UiRect rect() const;
    Vector2 size() const { return rect().size(); }
    // Sets the size along one axis (0: x, 1: y), whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // World corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]);
    Vector3 WorldCenter();
    // The world point (window pixels) in local rect coordinates.
    Vector2 WorldToLocal(const Vector2& world);

    // Brings the local position in step with the anchors and the parent's rectangle, for this
    // object and every rect below it. The UI system runs it after a change of the layout epoch;
    // setters run it for the subtree they change.
    void SyncSubtree();

protected:
    void OnParentChanged() override { InvalidateLayout(); }

private:
    Vector2 AnchorReference() const;  // in the parent's local coordinates
    UiRect ParentRect() const;
    // The same, given the parent's rectangle: a layout pass hands each level's down once.
    UiRect RectIn(const UiRect& parentRect) const;
    Vector2 AnchorReferenceIn(const UiRect& parentRect) const;
    void Sync();
    void SyncIn(const UiRect& parentRect);
    void SyncSubtreeIn(const UiRect& parentRect);
    void SyncChildren();
    friend void SyncBelow(GameObject* g, const UiRect& parentRect);
    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.f, 100.f};
    Vector2 anchored_{0.f, 0.f};
    Vector2 lastLocal_{0.f, 0.f}, lastRef_{0.f, 0.f};
    uint64_t lastParentId_ = 0;
    bool synced_ = false;
};

}  // namespace Engine
