/*
 * Puts layout groups on widgets in a scene and compares where the children end up with places
 * worked out by hand. LayoutScene builds a group and its children, and turns their screen
 * rectangles into Placed values measured from the group's top-left corner. Rows and grids are
 * table driven, a case holding the settings to apply and the places to expect, while a column and
 * a nested, fitted column have tests of their own. The tests keep one order: components and
 * settings first, then scene.Start(), then a Frame(), then the reading, because the places are
 * checked as a frame leaves them.
 */
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/linear_layout_group.h"
#include "widget_scene.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

// A child's place as a layout sees it: left and top edges measured from the group's left and
// top edges, and its size.
struct Placed {
    float left, top, width, height;
    // Compares the floats exactly, which works because PlacedIn rounds its measurements to
    // hundredths first.
    friend bool operator==(const Placed&, const Placed&) = default;
    // GoogleTest finds this by argument-dependent lookup, so a failed comparison shows the four
    // numbers instead of raw bytes.
    friend void PrintTo(const Placed& p, std::ostream* os) {
        *os << "{" << p.left << ", " << p.top << ", " << p.width << ", " << p.height << "}";
    }
};

class LayoutScene : public WidgetScene {
protected:
    // A group widget of `size` with its bottom-left corner at the screen's origin.
    GameObject& MakeGroup(Vec2 size) { return MakeWidget("group", *canvas, {0, 0}, size); }
    // The count is taken before the new child joins, which gives the names child0, child1 and so
    // on. No test expects a group to place a child at this starting point, so a group that did
    // nothing would fail.
    GameObject& AddChild(GameObject& group, Vec2 size) {
        return MakeWidget("child" + std::to_string(group.GetTransform().ChildCount()), group,
                          {700, 700}, size);
    }
    // Both objects need a RectTransform, since the component pointers are dereferenced unchecked.
    static Placed PlacedIn(const GameObject& group, const GameObject& child) {
        const Rect g = group.GetComponent<RectTransform>()->ScreenRect();
        const Rect c = child.GetComponent<RectTransform>()->ScreenRect();
        // Rounds to 1/100 so that float noise does not break the exact comparison; a half pixel
        // such as 77.5 survives.
        auto round = [](float v) { return std::round(v * 100.0f) / 100.0f; };
        // Screen y grows upwards while `top` grows downwards, so it is the distance between the
        // two upper edges. In a 200 high group at y 0, a child from 145 to 195 has top 200 - 195 =
        // 5.
        return {round(c.min.x - g.min.x), round(g.Max().y - c.Max().y), round(c.size.x),
                round(c.size.y)};
    }
    std::vector<Placed> Children(const GameObject& group) const {
        std::vector<Placed> out;
        // Keeps the order of the transform's children, so index i in the result is the i-th child;
        // the grid and fitter tests index by that.
        for (const Transform* t : group.GetTransform().Children())
            out.push_back(PlacedIn(group, t->Owner()));
        return out;
    }
};

// One row setting and the places it should give the two children. Whatever setUp leaves alone
// keeps the values the test body sets.
struct RowCase {
    const char* name;
    float groupWidth;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must do
    // their work through the two arguments.
    void (*setUp)(HorizontalLayoutGroup&, GameObject& first);
    Placed first, second;
    friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }
};

class RowLayout : public LayoutScene, public ::testing::WithParamInterface<RowCase> {};

// Two children, 100 × 50 and 80 × 300, in a 200 high row with 20 padding on the left, 5 on top
// and 10 spacing.
TEST_P(RowLayout, PlacesAndSizesTheChildren) {
    const RowCase& c = GetParam();
    GameObject& group = MakeGroup({c.groupWidth, 200});
    auto& row = group.AddComponent<HorizontalLayoutGroup>();
    // At a width of 500 the padding leaves 480 × 195 of room. The children and the spacing take
    // 100 + 10 + 80 = 190 across, so 290 is left over, and several cases below build on that
    // number.
    row.padding.left = 20;
    row.padding.top = 5;
    row.spacing = 10;
    GameObject& first = AddChild(group, {100, 50});
    AddChild(group, {80, 300});
    // Runs once both children exist and before the scene starts, so the first layout already sees
    // the case's settings.
    c.setUp(row, first);
    scene.Start();
    Frame();
    EXPECT_EQ(Children(group), (std::vector<Placed>{c.first, c.second}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowLayout,
    ::testing::Values(
        RowCase{"KeepsSizesFromTheUpperLeft",
                500,
                [](HorizontalLayoutGroup&, GameObject&) {},
                {20, 5, 100, 50},
                {130, 5, 80, 300}},
        RowCase{"CentresWhatIsLeftOver",
                500,
                [](HorizontalLayoutGroup& g, GameObject&) {
                    // Half of the 290 goes in front: 20 + 145 = 165. The second child is taller
                    // than the room and is still centred, not clamped: 5 + (195 - 300) / 2 =
                    // -47.5, so it sticks out above the group.
                    g.childAlignment = ChildAlignment::MiddleCenter;
                },
                // 290 left over across, (195 - 50) / 2 down
                {165, 77.5f, 100, 50},
                {275, -47.5f, 80, 300}},
        RowCase{"RightAlignedAtTheTop",
                500,
                [](HorizontalLayoutGroup& g, GameObject&) {
                    // Counted back from the right edge at 500: the second child starts at 500 - 80
                    // = 420 and the first at 420 - 10 - 100 = 310.
                    g.childAlignment = ChildAlignment::UpperRight;
                },
                {310, 5, 100, 50},
                {420, 5, 80, 300}},
        RowCase{"ControlledWidthsExpandIntoTheRoom",
                500,
                [](HorizontalLayoutGroup& g, GameObject&) {
                    // The 290 left over is shared equally, 145 per child, which gives widths of
                    // 245 and 225 and puts the second child at 20 + 245 + 10 = 275. The next case
                    // expands without controlling: the slots are the same, so the second child is
                    // at 275 again, but both keep their own widths.
                    g.childControlWidth = true;
                    g.childForceExpandWidth = true;
                },
                {20, 5, 245, 50},
                {275, 5, 225, 300}},
        RowCase{"UncontrolledChildrenSpreadOverTheRoom",
                500,
                [](HorizontalLayoutGroup& g, GameObject&) { g.childForceExpandWidth = true; },
                {20, 5, 100, 50},
                {275, 5, 80, 300}},
        RowCase{"TooNarrowShrinksHalfwayToTheMinimums",
                150,
                [](HorizontalLayoutGroup& g, GameObject& first) {
                    // The room across is 150 - 20 = 130. With the spacing, the minimums need 60 +
                    // 0 + 10 = 70 and the preferred widths 190, so the room lies (130 - 70) / (190
                    // - 70) = 0.5 of the way between. The first child gets 60 + 0.5 * 40 = 80 and
                    // the second 0.5 * 80 = 40.
                    g.childControlWidth = true;
                    first.AddComponent<LayoutElement>().minWidth = 60;
                },
                {20, 5, 80, 50},
                {110, 5, 40, 300}},
        RowCase{"ControlledHeightsFitTheRoomAtMost",
                500,
                [](HorizontalLayoutGroup& g, GameObject&) { g.childControlHeight = true; },
                {20, 5, 100, 50},
                {130, 5, 80, 195}},
        RowCase{"ForcedHeightsFillTheRoom",
                500,
                [](HorizontalLayoutGroup& g, GameObject&) {
                    // Control alone, as in the case before, leaves the 50 high child at 50 and
                    // caps the 300 high one at 195. Forcing expansion as well stretches the short
                    // child to 195.
                    g.childControlHeight = true;
                    g.childForceExpandHeight = true;
                },
                {20, 5, 100, 195},
                {130, 5, 80, 195}},
        RowCase{"PreferredAndFlexibleSizesFromALayoutElement",
                500,
                [](HorizontalLayoutGroup& g, GameObject& first) {
                    g.childControlWidth = true;
                    auto& e = first.AddComponent<LayoutElement>();
                    // Replaces the widget's own width of 100 as the preferred size, so 480 - 40 -
                    // 80 - 10 = 350 is left over. The second child has no flexible width, and the
                    // first ends at 40 + 350 = 390.
                    e.preferredWidth = 40;
                    e.flexibleWidth = 1;
                },
                // the first takes all 350 left over
                {20, 5, 390, 50},
                {420, 5, 80, 300}},
        RowCase{"ReversedLastChildFirst",
                500,
                [](HorizontalLayoutGroup& g, GameObject&) { g.reverseArrangement = true; },
                {110, 5, 100, 50},
                {20, 5, 80, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

// A skipped child takes neither room nor spacing: a ends at 30 + 100 = 130 and b follows at 140,
// although two more children stand between them.
TEST_F(LayoutScene, AColumnSkipsInactiveAndIgnoringChildrenAndFollowsSizeChanges) {
    GameObject& group = MakeGroup({300, 1000});
    auto& column = group.AddComponent<VerticalLayoutGroup>();
    column.spacing = 10;
    column.padding.top = 30;
    GameObject& a = AddChild(group, {100, 100});
    GameObject& hidden = AddChild(group, {100, 100});
    GameObject& free = AddChild(group, {100, 100});
    GameObject& b = AddChild(group, {100, 40});
    hidden.SetActive(false);
    free.AddComponent<LayoutElement>().ignoreLayout = true;
    // Taken before the scene starts, so the later comparison shows that the layout left the
    // ignoring child where it was.
    const Placed freeBefore = PlacedIn(group, free);
    scene.Start();
    Frame();
    EXPECT_EQ(PlacedIn(group, a), (Placed{0, 30, 100, 100}));
    EXPECT_EQ(PlacedIn(group, b), (Placed{0, 140, 100, 40}));
    EXPECT_EQ(PlacedIn(group, free), freeBefore);

    // A child growing (a tween on its size, say) pushes the next one down by the next frame.
    a.GetComponent<RectTransform>()->SetSizeDelta({100, 160});
    // Done in the same frame as the resize, so one layout has to take in both changes: a ends at
    // 30 + 160 = 190, the returning child fills 200 to 300, and b moves to 310.
    hidden.SetActive(true);
    Frame();
    EXPECT_EQ(PlacedIn(group, hidden), (Placed{0, 200, 100, 100}));
    EXPECT_EQ(PlacedIn(group, b), (Placed{0, 310, 100, 40}));
}

struct GridCase {
    const char* name;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    GridLayoutGroup::Constraint constraint;
    // Columns or rows for the fixed constraints. The flexible cases pass 0, and their three
    // columns follow from the group's width.
    int count;
    // Column and row of children 0, 2 and 4.
    int cells[3][2];
    friend void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
};

class GridLayout : public LayoutScene, public ::testing::WithParamInterface<GridCase> {};

// Five 100 × 50 cells, 10 apart across and 5 down, in a 340 wide group: three columns fit.
TEST_P(GridLayout, FillsCellsFromTheStartCornerAlongTheStartAxis) {
    const GridCase& c = GetParam();
    GameObject& group = MakeGroup({340, 400});
    auto& grid = group.AddComponent<GridLayoutGroup>();
    // Three cells and two gaps take 3 * 100 + 2 * 10 = 320 of the 340; a fourth column would need
    // 430. The children are made 30 × 30 to show that the cell size replaces their own.
    grid.cellSize = {100, 50};
    grid.spacing = {10, 5};
    grid.startCorner = c.corner;
    grid.startAxis = c.axis;
    grid.constraint = c.constraint;
    grid.constraintCount = c.count;
    for (int i = 0; i < 5; ++i) AddChild(group, {30, 30});
    scene.Start();
    Frame();
    const std::vector<Placed> placed = Children(group);
    for (int k = 0; k < 3; ++k) {
        const auto [column, row] = c.cells[k];
        // Expected places step by cell plus gap, 110 across and 55 down, from the group's upper
        // left corner. Children 0, 2 and 4 are enough to show both the direction of filling and
        // the wrap.
        EXPECT_EQ(placed[2 * k], (Placed{110.0f * column, 55.0f * row, 100, 50})) << 2 * k;
    }
}

using Corner = GridLayoutGroup::Corner;
using Axis = GridLayoutGroup::Axis;
using Constraint = GridLayoutGroup::Constraint;
// The start corner turns the order of filling, not the place of the block. From the upper right,
// child 0 sits in column 2 at left 220, not against the right edge at 240; child 3 wraps back to
// column 2 and child 4 lands in column 1. With the vertical axis and two rows, children 0 and 1
// fill the first column and child 2 opens the next.
INSTANTIATE_TEST_SUITE_P(Cases, GridLayout,
                         ::testing::Values(GridCase{"RowsFromUpperLeft",
                                                    Corner::UpperLeft,
                                                    Axis::Horizontal,
                                                    Constraint::Flexible,
                                                    0,
                                                    {{0, 0}, {2, 0}, {1, 1}}},
                                           GridCase{"RowsFromUpperRight",
                                                    Corner::UpperRight,
                                                    Axis::Horizontal,
                                                    Constraint::Flexible,
                                                    0,
                                                    {{2, 0}, {0, 0}, {1, 1}}},
                                           GridCase{"RowsFromLowerLeft",
                                                    Corner::LowerLeft,
                                                    Axis::Horizontal,
                                                    Constraint::Flexible,
                                                    0,
                                                    {{0, 1}, {2, 1}, {1, 0}}},
                                           GridCase{"TwoFixedColumns",
                                                    Corner::UpperLeft,
                                                    Axis::Horizontal,
                                                    Constraint::FixedColumnCount,
                                                    2,
                                                    {{0, 0}, {0, 1}, {0, 2}}},
                                           GridCase{"ColumnsOfTwoRows",
                                                    Corner::UpperLeft,
                                                    Axis::Vertical,
                                                    Constraint::FixedRowCount,
                                                    2,
                                                    {{0, 0}, {1, 0}, {2, 0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutScene, AFitterSizesAColumnToItsChildrenAndAnOuterGroupSeesTheNewSize) {
    // outer row ← content column (fitted) ← three children
    GameObject& outer = MakeGroup({800, 1000});
    auto& row = outer.AddComponent<HorizontalLayoutGroup>();
    row.childControlHeight = true;
    GameObject& content = AddChild(outer, {200, 10});
    // With the pivot on the top edge, a change of height moves the bottom edge and leaves the top
    // in place.
    content.GetComponent<RectTransform>()->SetPivot({0.5f, 1});
    auto& column = content.AddComponent<VerticalLayoutGroup>();
    column.spacing = 10;
    column.padding.top = 5;
    column.padding.bottom = 5;
    content.AddComponent<ContentSizeFitter>().verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    for (float h : {100.0f, 50.0f, 70.0f}) AddChild(content, {200, h});
    AddChild(outer, {100, 2000});  // taller than the room: controlled height, capped
    scene.Start();
    Frame();
    // The column needs 5 + 100 + 10 + 50 + 10 + 70 + 5 = 250, and the 10 it was created with is
    // gone after one frame. The third child starts at 5 + 100 + 10 + 50 + 10 = 175.
    EXPECT_EQ(PlacedIn(outer, content), (Placed{0, 0, 200, 250}));
    EXPECT_EQ(Children(content)[2], (Placed{0, 175, 200, 70}));
    EXPECT_EQ(Children(outer)[1], (Placed{200, 0, 100, 1000}));

    // Hiding the 50 high child also drops one gap: 250 - 50 - 10 = 190. The outer row has to show
    // it after a single frame.
    content.GetTransform().Child(1)->Owner().SetActive(false);
    Frame();
    EXPECT_EQ(PlacedIn(outer, content).height, 190.0f);

    // Axis 1 is the vertical one. An outer layout reads the same preferred height that the fitter
    // applied.
    const LayoutSizes sizes = LayoutSizesOf(*content.GetComponent<RectTransform>(), 1);
    EXPECT_EQ(sizes.preferred, 190.0f);
}

}  // namespace
}  // namespace engine
