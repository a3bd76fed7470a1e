/*
 * Arranges children as a block of equal cells. ShapeFor turns a child count into columns and rows,
 * SizesAlong reports the length of that block plus padding, and ApplyLayout aligns the block in
 * the room and gives each child its cell. A flexible grid reads the group's present size, so the
 * height it asks for can depend on its current width, or the width on its height when columns fill
 * first.
 */
#include "engine/ui/grid_layout_group.h"

#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
int CeilDiv(int a, int b) {
    // Rounds up: 7 children in 3 columns need (7 + 3 - 1) / 3 = 3 rows.
    return b > 0 ? (a + b - 1) / b : 0;
}
float Span(int cells, float cell, float gap) {
    // Gaps lie between cells, not after the last: 3 cells of 100 with gaps of 10 span 320.
    return cells > 0 ? static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap
                     : 0.0f;
}
}  // namespace

GridLayoutGroup::~GridLayoutGroup() = default;

// How many cells fit across the room along `axis`, at least one.
int GridLayoutGroup::FitAlong(int axis) const {
    const float room = OwnSize()[axis] - PaddingTotal(axis);
    const float step = cellSize[axis] + spacing[axis];
    if (step <= 0.0f) return 1;
    // Each cell but the last carries a gap, so one gap is added to the room before dividing: 320
    // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 1e-3 keeps rounding from losing a
    // cell that fits exactly.
    return std::max(1, static_cast<int>(std::floor((room + spacing[axis] + 1e-3f) / step)));
}

GridLayoutGroup::Shape GridLayoutGroup::ShapeFor(int count) const {
    if (count <= 0) return {};
    const int fixed = std::max(1, constraintCount);
    int columns = 0;
    int rows = 0;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = fixed;
            rows = CeilDiv(count, columns);
            break;
        case Constraint::FixedRowCount:
            rows = fixed;
            columns = CeilDiv(count, rows);
            break;
        case Constraint::Flexible:
            if (startAxis == Axis::Horizontal) {
                columns = FitAlong(0);
                rows = CeilDiv(count, columns);
            } else {
                rows = FitAlong(1);
                columns = CeilDiv(count, rows);
            }
            break;
    }
    // Fewer children than one line holds use only as many cells as there are children.
    if (startAxis == Axis::Horizontal)
        columns = std::min(columns, count);
    else
        rows = std::min(rows, count);
    return {columns, rows};
}

LayoutSizes GridLayoutGroup::SizesAlong(int axis) {
    const int n = static_cast<int>(LayoutChildren().size());
    int cells = 0;
    if (axis == 0 && constraint == Constraint::Flexible && startAxis == Axis::Horizontal) {
        // A flexible grid can be as narrow as one column; it prefers a square block.
        LayoutSizes s;
        s.min = Span(std::min(n, 1), cellSize.x, spacing.x) + PaddingTotal(0);
        // The side of the smallest square that holds all children: 5 of them ask for 3 columns.
        s.preferred = Span(static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))),
                           cellSize.x, spacing.x) +
                      PaddingTotal(0);
        return s;
    }
    const Shape shape = ShapeFor(n);
    cells = axis == 0 ? shape.columns : shape.rows;
    LayoutSizes s;
    s.min = s.preferred = Span(cells, cellSize[axis], spacing[axis]) + PaddingTotal(axis);
    return s;
}

void GridLayoutGroup::ApplyLayout() {
    const auto& children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const Shape shape = ShapeFor(n);
    // Lines of the start axis hold this many cells (the last one may hold fewer).
    const int perLine =
        startAxis == Axis::Horizontal ? std::max(1, shape.columns) : std::max(1, shape.rows);
    // Counted again from the cells actually filled: 4 children in 3 fixed columns, filled
    // downwards, make 2 rows and so use 2 columns, and the block is aligned by those 2.
    const int lines = CeilDiv(n, perLine);
    const int columns = startAxis == Axis::Horizontal ? shape.columns : lines;
    const int rows = startAxis == Axis::Horizontal ? lines : shape.rows;
    const Vec2 own = Room().size;
    Vec2 start;
    for (int a = 0; a < 2; ++a) {
        const float block = Span(a == 0 ? columns : rows, cellSize[a], spacing[a]);
        // A block larger than the padded room makes the difference negative, so a centred one
        // overhangs both sides equally.
        start[a] = PaddingStart(a) + (own[a] - PaddingTotal(a) - block) * AlignmentAlong(a);
    }
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int column = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int row = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        // Mirrors the index, so with 3 columns column 0 becomes 2, and a short last row leaves its
        // empty cells on the left.
        if (fromRight) column = columns - 1 - column;
        if (fromBottom) row = rows - 1 - row;
        RectTransform& child = *children[static_cast<std::size_t>(i)];
        SetChildAlong(child, 0, start.x + static_cast<float>(column) * (cellSize.x + spacing.x),
                      cellSize.x, true);
        SetChildAlong(child, 1, start.y + static_cast<float>(row) * (cellSize.y + spacing.y),
                      cellSize.y, true);
    }
}

}  // namespace engine
