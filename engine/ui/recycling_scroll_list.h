#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class RectTransform;
class ScrollListCellView;
class ScrollListDataSource;
class ScrollView;
struct Template;

// A long list of rows of which only those on screen have views. It sits beside a ScrollView
// (the one on its object unless set) and fills that scroll view's content: rows one after the
// other from the start (top or left), `spacing` apart, with padding at both ends.
//
// Rows come from a data source (ScrollListDataSource). As the list scrolls, views whose rows
// left the viewport wait for reuse, and rows coming in get views from the data source, which
// takes them from GetCellView(template): a waiting view made from that template, or a new one.
// Views that leave go first, so the list never holds more views than fit in the viewport at
// once. Cell views are children of the content; the list sets their anchors, pivot, size along
// the axis and position (stretched across the list).
//
// Positions along the list ("scroll positions") are the distance of the viewport's leading edge
// from the content's leading edge: 0 at the start, ScrollSize() at the end.
class RecyclingScrollList : public Component {
public:
    enum class Direction : std::uint8_t { Vertical, Horizontal };

    ~RecyclingScrollList() override;

    Direction scrollDirection = Direction::Vertical;
    float spacing = 0.0f;
    float paddingStart = 0.0f;   // before the first row
    float paddingEnd = 0.0f;     // after the last row
    Ref<ScrollView> scrollView;  // empty: the ScrollView on this object

    // The source is read by ReloadData. A source that is a component is watched: once it is
    // destroyed the list reads as having none.
    void SetDataSource(ScrollListDataSource* source);
    ScrollListDataSource* DataSource() const;

    // Asks the data source for the rows again, hands every view out anew, and scrolls to
    // `scrollPositionFactor` of the way (0 the start, 1 the end).
    void ReloadData(float scrollPositionFactor = 0.0f);
    // The same, keeping the present scroll position as far as the new rows allow.
    void ReloadDataKeepingPosition();
    // Calls RefreshCellView on every view on screen, in row order.
    void RefreshActiveCellViews();
    // Scrolls at once so the row's leading edge sits `scrollerOffset` of the viewport's length
    // from the viewport's leading edge, moved by `cellOffset` of the row's length (with
    // useSpacing, of the row's length and the spacing after it). Clamped to the list's ends;
    // gliding stops.
    void JumpToDataIndex(int dataIndex, float scrollerOffset = 0.0f, float cellOffset = 0.0f,
                         bool useSpacing = true);

    // For data sources: a view made from `tmpl`, recycled or new, active under the content.
    // Null (with an error) when the template makes no ScrollListCellView or there is no content.
    ScrollListCellView* GetCellView(const Template& tmpl);

    int NumberOfCells() const { return static_cast<int>(sizes_.size()); }
    float CellSize(int dataIndex) const;
    // The row's leading edge, from the content's leading edge.
    float CellPosition(int dataIndex) const;
    float ScrollPosition() const;
    void SetScrollPosition(float position);
    // The largest scroll position: the content's length less the viewport's (0 at least).
    float ScrollSize() const;
    float ViewportLength() const;

    // The views on screen, in row order (a row whose source gave no view is left out).
    std::span<const Ref<ScrollListCellView>> ActiveCellViews() const { return activeViews_; }
    // The view showing the row, or null when the row is off screen.
    ScrollListCellView* ActiveCellView(int dataIndex) const;
    // Rows on screen: [FirstVisibleIndex, LastVisibleIndex]; empty when last < first.
    int FirstVisibleIndex() const { return first_; }
    int LastVisibleIndex() const { return last_; }
    // Views ever made by GetCellView.
    int CreatedCellViewCount() const { return created_; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    struct Row {
        int index;
        Ref<ScrollListCellView> view;
    };

    ScrollView* View() const;
    RectTransform* Content() const;
    int Axis() const { return scrollDirection == Direction::Vertical ? 1 : 0; }
    void Reload(bool keepPosition, float factor);
    void ShapeContent();
    void OnScrolled(Vec2 normalized);
    void UpdateRows(bool rebind);
    void Recycle(Ref<ScrollListCellView>& view);
    void Place(ScrollListCellView& view, int index);

    Ref<ScrollView> subscribed_;
    ScrollListDataSource* source_ = nullptr;
    Ref<Tracked> sourceLife_;
    bool sourceTracked_ = false;
    std::vector<float> sizes_;
    std::vector<float> starts_;  // leading edge of each row from the content's leading edge
    std::vector<float> ends_;    // trailing edge of each row
    std::vector<Row> rows_;      // on screen, in row order
    std::vector<Row> nextRows_;
    std::vector<Ref<ScrollListCellView>> activeViews_;
    std::vector<Ref<ScrollListCellView>> waiting_;  // inactive, for reuse
    ScrollListCellView* handedOut_ = nullptr;       // by GetCellView during a source call
    int first_ = 0;
    int last_ = -1;
    int created_ = 0;
    bool updating_ = false;
};

}  // namespace engine
