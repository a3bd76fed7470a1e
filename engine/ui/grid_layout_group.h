#pragma once

#include "engine/ui/layout_group.h"

#include <cstdint>

namespace engine {

// Lays its children out in a grid of equal cells, every child sized to `cellSize`. Children
// fill a row at a time (startAxis Horizontal) or a column at a time, from `startCorner`. The
// number of columns (or rows) is fixed by `constraint`, or, Flexible, is as many as fit across
// the group's width (height for columns first). The block of cells sits where childAlignment
// says inside the padded room.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner : std::uint8_t { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis : std::uint8_t { Horizontal, Vertical };
    enum class Constraint : std::uint8_t { Flexible, FixedColumnCount, FixedRowCount };

    ~GridLayoutGroup() override;

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    struct Shape {
        int columns = 0;  // used by the children, at most
        int rows = 0;
    };
    // The columns and rows `count` children take at the group's present size.
    Shape ShapeFor(int count) const;

    LayoutSizes SizesAlong(int axis) override;
    void ApplyLayout() override;

private:
    int FitAlong(int axis) const;
};

}  // namespace engine
