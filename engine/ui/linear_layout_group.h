#pragma once

#include "engine/ui/layout_group.h"

namespace engine {

// Lays its children out in one row (HorizontalLayoutGroup, left to right) or one column
// (VerticalLayoutGroup, top to bottom), `spacing` apart.
//
// Along each axis a group either controls the children's sizes (childControlWidth/Height) or
// keeps the sizes they have and only places them. A controlled child gets its preferred size
// (see LayoutSizesOf) when there is room, shrinks towards its minimum when there is not, and
// takes a share of the room left over by its flexible size; across the group it gets the room
// if it is flexible, else its preferred size at most. childForceExpandWidth/Height makes every
// child flexible: controlled children grow into the room, uncontrolled ones are spread over it.
// Room nobody takes is left where childAlignment says.
class LinearLayoutGroup : public LayoutGroup {
public:
    ~LinearLayoutGroup() override;

    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;  // last child first

    // 0 for a row, 1 for a column.
    int MainAxis() const { return mainAxis_; }

    LayoutSizes SizesAlong(int axis) override;
    void ApplyLayout() override;

protected:
    explicit LinearLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}

private:
    LayoutSizes ChildSizes(const RectTransform& child, int axis) const;
    bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool Expands(int axis) const {
        return axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    }

    int mainAxis_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
    ~HorizontalLayoutGroup() override;
};

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(1) {}
    ~VerticalLayoutGroup() override;
};

}  // namespace engine
