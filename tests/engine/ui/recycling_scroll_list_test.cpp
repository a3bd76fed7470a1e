/*
 * Drives a RecyclingScrollList over up to a thousand rows and checks that a handful of views is
 * enough to show them. ListScene wires a scroll view, the list and a Rows data source together;
 * the list asks Rows for a view per visible row, and Rows gets it from the list by template,
 * noting the row. After a scroll, jump or reload, ExpectViewsMatchRows compares the views on
 * screen with the rows they claim to show. The count of created views shows whether views were
 * reused. Settings such as spacing or direction are made before ReloadData, which builds the list.
 */
#include "engine/ui/recycling_scroll_list.h"
#include "engine/core/callback.h"
#include "engine/core/template.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_list_cell_view.h"
#include "engine/ui/scroll_list_data_source.h"
#include "engine/ui/scroll_view.h"
#include "widget_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

// A row's view: a button that reports the row it shows.
class RowView : public ScrollListCellView {
public:
    // Set by Rows when the view is handed out; until then a click is ignored.
    std::vector<int>* clicked = nullptr;
    int refreshes = 0;
    void RefreshCellView() override { ++refreshes; }

protected:
    void OnCreate() override {
        // The button is dereferenced unchecked, so the template has to add Button before RowView.
        GetComponent<Button>()->OnClick.Subscribe(Callback<void()>::Bind<&RowView::OnClick>(this));
    }

private:
    void OnClick() {
        // Asks for the row at the moment of the click, because a reused view shows different rows
        // over time.
        if (clicked != nullptr) clicked->push_back(DataIndex());
    }
};

class Rows : public Component, public ScrollListDataSource {
public:
    int count = 1000;
    float size = 300.0f;
    // Not owned. It must be set before the first reload that has rows, and the template must live
    // as long as views are asked for.
    const Template* cell = nullptr;
    std::vector<int> bound;  // rows in the order they got a view
    std::vector<int> clicked;

    int GetNumberOfCells(RecyclingScrollList&) override { return count; }
    float GetCellViewSize(RecyclingScrollList&, int) override { return size; }
    ScrollListCellView* GetCellView(RecyclingScrollList& list, int dataIndex, int) override {
        // The cast gives null both when the list has no view to give and when the view is of
        // another type. The row then stays without a view and is not noted as bound.
        auto* view = dynamic_cast<RowView*>(list.GetCellView(*cell));
        if (view == nullptr) return nullptr;
        view->clicked = &clicked;
        bound.push_back(dataIndex);
        return view;
    }
};

// A 1080 × 1400 list at (0, 300): rows of 300 show 5 at the start and 6 when scrolled by part of
// a row.
class ListScene : public WidgetScene {
protected:
    ListScene() {
        GameObject& v = MakeImage("list", *canvas, {0, 300}, {1080, 1400});
        v.AddComponent<RectMask>();
        view = &v.AddComponent<ScrollView>();
        GameObject& c = scene.CreateObject("content", &v.GetTransform());
        view->content = c.AddComponent<RectTransform>();
        list = &v.AddComponent<RecyclingScrollList>();
        rows = &scene.CreateObject("rows").AddComponent<Rows>();
        // rowTemplate is declared further down but is already initialised: member initialisers run
        // before the constructor's body.
        rows->cell = &rowTemplate;
        list->SetDataSource(rows);
    }

    // Every view on screen shows the row it sits at, and no row or view appears twice.
    void ExpectViewsMatchRows() {
        std::set<int> seen;
        for (const Ref<ScrollListCellView>& v : list->ActiveCellViews()) {
            const int row = v->DataIndex();
            EXPECT_TRUE(seen.insert(row).second) << row;
            EXPECT_GE(row, list->FirstVisibleIndex());
            EXPECT_LE(row, list->LastVisibleIndex());
            const Rect r = v->GetComponent<RectTransform>()->ScreenRect();
            // The list's top edge is at 300 + 1400 = 1700. Scrolling moves rows up, and a row's
            // position in the list moves it down: at scroll 600, row 3 has its top at 1700 + 600 -
            // 900 = 1400.
            const float top = 1700.0f + list->ScrollPosition() - list->CellPosition(row);
            EXPECT_NEAR(r.Max().y, top, 1e-2f) << row;
            EXPECT_NEAR(r.size.y, list->CellSize(row), 1e-3f);
            EXPECT_NEAR(r.size.x, 1080.0f, 1e-3f);
        }
        // Distinct rows, all within the visible range and as many as the range holds, mean that no
        // visible row is missing a view.
        EXPECT_EQ(static_cast<int>(seen.size()),
                  list->LastVisibleIndex() - list->FirstVisibleIndex() + 1);
    }
    // Works the answer out independently of the list, for 300 high rows without spacing or
    // padding. At 0 the last row is ceil(4.67) - 1 = 4, which makes 5 rows; at 137 it is
    // ceil(5.12) - 1 = 5, which makes 6. At 100 the window ends exactly on a row's edge, and the
    // row that merely touches it is not counted.
    int VisibleRowsAt(float position) const {
        const int first = static_cast<int>(std::floor(position / 300.0f));
        const int last = static_cast<int>(std::ceil((position + 1400.0f) / 300.0f)) - 1;
        return std::min(last, rows->count - 1) - std::max(first, 0) + 1;
    }

    Template rowTemplate{"row", [](GameObject& o) {
                             o.AddComponent<RectTransform>();
                             o.AddComponent<Image>();
                             o.AddComponent<Button>();
                             o.AddComponent<RowView>();
                         }};
    ScrollView* view = nullptr;
    RecyclingScrollList* list = nullptr;
    Rows* rows = nullptr;
};

TEST_F(ListScene, ScrollingTheWholeListMakesOnlyTheViewsThatFitAtOnce) {
    scene.Start();
    list->ReloadData();
    EXPECT_EQ(list->NumberOfCells(), 1000);
    EXPECT_EQ(list->FirstVisibleIndex(), 0);
    EXPECT_EQ(list->LastVisibleIndex(), 4);
    EXPECT_EQ(list->CreatedCellViewCount(), 5);
    EXPECT_EQ(list->ScrollSize(), 300000.0f - 1400.0f);
    ExpectViewsMatchRows();

    int mostVisible = 0;
    // 137 does not divide 300, so the window's edges cut the rows at many different points on the
    // way down.
    for (float p = 0.0f; p <= list->ScrollSize(); p += 137.0f) {
        list->SetScrollPosition(p);
        mostVisible = std::max(mostVisible, VisibleRowsAt(p));
        ASSERT_EQ(list->LastVisibleIndex() - list->FirstVisibleIndex() + 1, VisibleRowsAt(p)) << p;
        // Keeps the long loop quick: 137 and 7 share no factor, so one step in seven gets the full
        // check of the views.
        if (static_cast<int>(p) % 7 == 0) ExpectViewsMatchRows();
    }
    EXPECT_EQ(mostVisible, 6);
    // As many views as were ever visible at once. One more would mean that a row scrolling in got
    // a new view while an old one was free.
    EXPECT_EQ(list->CreatedCellViewCount(), 6);
    list->SetScrollPosition(list->ScrollSize());
    EXPECT_EQ(list->LastVisibleIndex(), 999);
    ExpectViewsMatchRows();
}

TEST_F(ListScene, AFingerScrollsTheListAndATapClicksTheRowUnderIt) {
    scene.Start();
    list->ReloadData();
    script.Press(0, {500, 600});
    // The finger goes up by 6 * 100 pixels, and the list follows it one to one to position 600,
    // where row 2 is the first on screen.
    for (int i = 1; i <= 6; ++i) script.Move(0, {500, 600.0f + 100.0f * i}, i);
    Frames(7);
    EXPECT_NEAR(list->ScrollPosition(), 600.0f, 1e-3f);
    EXPECT_EQ(list->FirstVisibleIndex(), 2);
    ExpectViewsMatchRows();
    script.Release(0);
    Frames(30);  // gliding on, handing views out as it goes
    EXPECT_GT(list->ScrollPosition(), 600.0f);
    ExpectViewsMatchRows();
    EXPECT_TRUE(rows->clicked.empty()) << "the drag clicked no row";

    // Stops what is left of the glide first, as it would carry the list away from the position set
    // next and put another row under the tap.
    view->StopMovement();
    list->SetScrollPosition(600.0f);
    // Row 3 spans 1700 - (900 - 600) - 300 .. 1700 - (900 - 600) on the screen.
    script.Tap(0, {500, 1250});
    Frames(3);
    EXPECT_EQ(rows->clicked, (std::vector<int>{3}));
    EXPECT_LE(list->CreatedCellViewCount(), 6);
}

struct JumpCase {
    const char* name;
    float spacing, paddingStart;
    int row;
    float scrollerOffset, cellOffset;
    bool useSpacing;
    // The expected position: the row's start, less scrollerOffset * 1400, plus cellOffset times
    // the row's height, held between 0 and the scroll size.
    float position;
};

class JumpTo : public ListScene, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTo, PutsTheRowWhereAskedWithinTheListsEnds) {
    const JumpCase& c = GetParam();
    list->spacing = c.spacing;
    list->paddingStart = c.paddingStart;
    scene.Start();
    list->ReloadData();
    // Gives the list a speed that the jump has to cancel. The second position check, a frame
    // later, would catch a glide that went on.
    view->SetVelocity({0, 5000});
    list->JumpToDataIndex(c.row, c.scrollerOffset, c.cellOffset, c.useSpacing);
    EXPECT_NEAR(list->ScrollPosition(), c.position, 1e-2f);
    EXPECT_EQ(view->Velocity(), Vec2(0.0f)) << "a jump stops gliding";
    Frame();
    EXPECT_NEAR(list->ScrollPosition(), c.position, 1e-2f);
    ExpectViewsMatchRows();
}

// Row 999 starts at 299700, past the last position 300000 - 1400 = 298600, so the jump ends there.
// RowCentred puts the row's middle at the window's middle: 3000 - 700 + 150 = 2450. With a spacing
// of 20, rows start 320 apart, and half a cell is 160 with the spacing counted or 150 without.
INSTANTIATE_TEST_SUITE_P(
    Cases, JumpTo,
    ::testing::Values(JumpCase{"RowAtTheTop", 0, 0, 500, 0, 0, true, 150000},
                      JumpCase{"FirstRow", 0, 0, 0, 0, 0, true, 0},
                      JumpCase{"LastRowClampedToTheEnd", 0, 0, 999, 0, 0, true, 298600},
                      JumpCase{"BeyondTheRowsIsTheLastRow", 0, 0, 5000, 0, 0, true, 298600},
                      JumpCase{"RowCentred", 0, 0, 10, 0.5f, 0.5f, true, 3000 - 700 + 150},
                      JumpCase{"WithSpacingAndPadding", 20, 40, 10, 0, 0, true, 40 + 10 * 320},
                      JumpCase{"CellOffsetCountsTheSpacing", 20, 0, 10, 0, 0.5f, true, 3200 + 160},
                      JumpCase{"CellOffsetWithoutTheSpacing", 20, 0, 10, 0, 0.5f, false,
                               3200 + 150}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListScene, ReloadingKeepsThePositionWithinTheNewRowsAndRefreshTouchesOnlyViewsOnScreen) {
    scene.Start();
    list->ReloadData();
    list->SetScrollPosition(100000.0f);
    rows->count = 10;
    const std::size_t boundBefore = rows->bound.size();
    // Ten rows are 3000 high, so position 100000 no longer exists and the list falls back to its
    // new end, 1600, showing rows 5 to 9.
    list->ReloadDataKeepingPosition();
    EXPECT_EQ(list->ScrollPosition(), 3000.0f - 1400.0f);
    EXPECT_EQ(list->FirstVisibleIndex(), 5);
    EXPECT_EQ(list->LastVisibleIndex(), 9);
    EXPECT_EQ(rows->bound.size() - boundBefore, 5u) << "every view on screen is bound anew";
    ExpectViewsMatchRows();

    // The argument is a share of the scroll size: 1 lands at the end, 1600, and 0 at the start.
    list->ReloadData(1.0f);
    EXPECT_EQ(list->ScrollPosition(), 1600.0f);
    list->ReloadData(0.0f);
    EXPECT_EQ(list->ScrollPosition(), 0.0f);
    // Half a row in, the window cuts rows 0 and 5, so six views are on screen for the refresh
    // below.
    list->SetScrollPosition(150.0f);

    std::vector<RowView*> all;
    scene.Find("content")->GetComponentsInChildren(all, true);
    // Starts the counts at 0 so that they measure the next call alone.
    for (RowView* v : all) v->refreshes = 0;
    list->RefreshActiveCellViews();
    int refreshed = 0;
    for (RowView* v : all) {
        // A negative DataIndex marks a view that shows no row, and such a view must not be
        // refreshed.
        EXPECT_EQ(v->refreshes, v->DataIndex() >= 0 ? 1 : 0);
        refreshed += v->refreshes;
    }
    EXPECT_EQ(refreshed, 6);
    EXPECT_EQ(list->CreatedCellViewCount(), 6);

    rows->count = 0;
    list->ReloadData();
    EXPECT_TRUE(list->ActiveCellViews().empty());
    // Without rows the scroll size is 0, not 0 - 1400.
    EXPECT_EQ(list->ScrollSize(), 0.0f);
}

TEST_F(ListScene, ATemplateWithoutACellViewLeavesTheRowWithoutOne) {
    const Template plain{"plain", [](GameObject& o) { o.AddComponent<RectTransform>(); }};
    rows->cell = &plain;
    rows->count = 3;
    scene.Start();
    // Must be in place before the reload, which is when the errors are logged. The three rows take
    // 900 of the 1400, so all of them are asked for at once.
    log::Capture capture;
    list->ReloadData();
    EXPECT_EQ(
        capture.CountContaining(log::Level::Error, "template plain makes no ScrollListCellView"), 3)
        << "one per row";
    EXPECT_TRUE(list->ActiveCellViews().empty());
    EXPECT_EQ(list->ActiveCellView(0), nullptr);
    EXPECT_EQ(list->CreatedCellViewCount(), 0);
    // Another update must not ask again for rows already known to have no view, or scrolling would
    // repeat the error.
    list->SetScrollPosition(10.0f);
    EXPECT_EQ(capture.CountLevel(log::Level::Error), 3) << "a row keeps its missing view";
}

TEST_F(ListScene, ADestroyedDataSourceLeavesAnEmptyList) {
    scene.Start();
    list->ReloadData();
    scene.Destroy(rows->Object());
    // After this frame the component is gone, and `rows` must not be used any more. The list has
    // noticed by itself and reports no source, and a reload then counts zero rows.
    Frame();
    EXPECT_EQ(list->DataSource(), nullptr);
    list->ReloadData();
    EXPECT_EQ(list->NumberOfCells(), 0);
    EXPECT_TRUE(list->ActiveCellViews().empty());
}

TEST_F(ListScene, AHorizontalListLaysRowsOutFromTheLeft) {
    // Set before the reload, which also switches the scroll view to the horizontal axis.
    list->scrollDirection = RecyclingScrollList::Direction::Horizontal;
    rows->size = 200.0f;
    scene.Start();
    list->ReloadData();
    EXPECT_TRUE(view->horizontal);
    EXPECT_FALSE(view->vertical);
    EXPECT_EQ(list->LastVisibleIndex(), 5);  // 1080 / 200
    list->SetScrollPosition(450.0f);
    EXPECT_EQ(list->FirstVisibleIndex(), 2);
    // Row 3 starts at 3 * 200 = 600 in the list, so at scroll 450 its left edge is 150 from the
    // list's, which lies at x 0. Across the scroll direction the row fills the list's full height.
    const Rect r = list->ActiveCellView(3)->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.min.x, 600.0f - 450.0f, 1e-3f);
    EXPECT_NEAR(r.size.x, 200.0f, 1e-3f);
    EXPECT_NEAR(r.size.y, 1400.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
