#pragma once

#include "engine/math/math.h"
#include "engine/ui/layout_controller.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect.h"

#include <cstdint>
#include <vector>

namespace engine {

class RectTransform;

// Room kept free inside a layout group's rectangle, in its own units.
struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Where children that leave room sit inside a group.
enum class ChildAlignment : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Base of the layout groups: components that place (and may size) the child widgets of their
// object. The children a group lays out are the active ones with a RectTransform and without
// a LayoutElement that ignores layout, in hierarchy order. A group moves a child by its
// Transform and sizes it by its size offset; the child's anchors and pivot stay as they are.
class LayoutGroup : public LayoutController {
public:
    // Room for the children of a usual row or grid, so that one more shown mid-play (a recipe's
    // next ingredient) takes no memory then.
    LayoutGroup() { children_.reserve(16); }
    ~LayoutGroup() override;

    Padding padding;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;

    // What the group asks of its own parent along `axis`: its children's sizes plus padding.
    virtual LayoutSizes SizesAlong(int axis) = 0;

    bool PlacesChildren() const final { return true; }

protected:
    // The children a pass lays out. Every pass calls it first: it also measures the group's own
    // rectangle for the pass (Room), which walks up to the canvas.
    const std::vector<RectTransform*>& LayoutChildren();
    const Rect& Room() const { return room_; }
    Vec2 OwnSize() const;
    // 0 at the left or top of the room, 0.5 in its middle, 1 at the right or bottom.
    float AlignmentAlong(int axis) const;
    float PaddingStart(int axis) const { return axis == 0 ? padding.left : padding.top; }
    float PaddingTotal(int axis) const {
        return axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    }
    // Puts the child's leading edge `position` from this group's left (axis 0) or top (axis 1)
    // edge and, with `resize`, makes it `size` long along that axis.
    void SetChildAlong(RectTransform& child, int axis, float position, float size, bool resize);

private:
    std::vector<RectTransform*> children_;  // reused by every pass
    Rect room_;
};

}  // namespace engine
