#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/rect.h"

#include <cstdint>

namespace engine {

// The layout rectangle of a widget, in screen pixels.
//
// The object's Transform holds the widget's pivot: its local position is the pivot's place in the
// parent widget's space, whose origin is the parent's pivot. So a widget's world position is its
// pivot in screen pixels (x right, y up, origin bottom-left), and moving the Transform moves the
// widget. The rectangle comes from the parent's rectangle:
//   size  = parent size * (anchorMax - anchorMin) + sizeDelta
//   pivot = parent min + parent size * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// A root canvas (a Canvas with no parent widget, kept at the world origin) covers the screen:
// its rectangle is (0, 0)-(width, height) of the scene's Screen whatever its own values. Any other
// widget without a parent widget measures itself against that screen rectangle.
//
// Changing anchors, pivot or size keeps the anchored positions of this widget and of its child
// widgets, as a layout would; the UiSystem does the same for a screen resize.
class RectTransform : public Component {
public:
    RectTransform();
    ~RectTransform() override;

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    // The "size offset": what the rectangle adds to the anchors' span.
    Vec2 SizeDelta() const { return sizeDelta_; }
    // The pivot relative to the anchors' reference point (read from the Transform).
    Vec2 AnchoredPosition() const;

    void SetAnchorMin(const Vec2& v);
    void SetAnchorMax(const Vec2& v);
    void SetAnchors(const Vec2& min, const Vec2& max);
    void SetPivot(const Vec2& v);
    void SetSizeDelta(const Vec2& v);
    void SetAnchoredPosition(const Vec2& v);

    // The rectangle in the object's own space (the pivot at the origin).
    Rect LocalRect() const;
    Vec2 Size() const { return LocalRect().size; }
    // The bounds of the rectangle's corners in screen pixels (world x and y).
    Rect ScreenRect() const;
    // Whether the screen point falls on the rectangle as placed, turned and scaled in the world.
    // A rectangle scaled to nothing contains no point.
    bool ContainsScreenPoint(const Vec2& screen) const;

    // The rectangle this widget would have inside a parent rectangle (in the parent's space).
    Rect RectWithin(const Rect& parent) const;
    // Whether the screen point falls on `local`, placed in the world by `localToWorld`.
    static bool Contains(const Mat4& localToWorld, const Rect& local, const Vec2& screen);

    // The widget this one is laid out in: the RectTransform of the parent object, or null.
    RectTransform* ParentWidget() const;
    // The parent's rectangle in the parent's space (the screen for a widget without parent).
    Rect ParentRect() const;
    bool IsScreenRoot() const;

    // Moves the child widgets of a screen root so they keep their anchored positions after the
    // screen changed from `oldSize` to its present size.
    void FollowScreenResize(const Vec2& oldSize);

    // Called when something a rectangle is measured against changes other than the layout values
    // and the transforms: a canvas comes or goes.
    static void LayoutChanged();
    // Grows with every change of a layout value anywhere, and whenever a widget or a canvas comes
    // or goes; what was worked out from rectangles holds while it and the transforms' change
    // stamps stay the same.
    static std::uint64_t LayoutRevision();

private:
    // What the rectangle was measured against and what came of it, kept until a layout value
    // anywhere, a transform from here up or the screen size changes.
    struct Measure {
        Rect rect;
        Rect parent;
        bool root = false;
    };
    const Measure& Measured() const;
    Vec2 ReferencePoint(const Rect& parent) const;
    template <typename F>
    void ChangeLayout(F&& change);
    static void ChildrenFollow(Transform& node, const Rect& before, const Rect& after);

    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 pivot_{0.5f};
    Vec2 sizeDelta_{100.0f};
    mutable Measure measure_;
    mutable std::uint64_t measuredLayout_ = 0;  // 0: not measured yet
    mutable std::uint64_t measuredStamp_ = 0;
    mutable Vec2 measuredScreen_{0.0f};
};

}  // namespace engine
