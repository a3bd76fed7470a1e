/*
 * Shows a long list through a few reused views by mapping the scroll position to a range of row
 * indices. Reload asks the source for the count and sizes, lays the rows end to end in sizes_,
 * starts_ and ends_, resizes the content, and then has UpdateRows bind views. Later scrolling, by
 * the scroll view's event or by SetScrollPosition, reaches UpdateRows as well, which does work
 * only when the range changes. Views circulate between rows_ and waiting_: Recycle parks them, and
 * the source takes them back through GetCellView. The updating_ flag keeps UpdateRows from running
 * inside itself.
 */
#include "engine/ui/recycling_scroll_list.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/log/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list_cell_view.h"
#include "engine/ui/scroll_list_data_source.h"
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {
// Calls just the setters whose value differs, since each one measures the widget again and may
// move its children.
void SetLayout(RectTransform& rt, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta) {
    if (rt.AnchorMin() != anchorMin || rt.AnchorMax() != anchorMax)
        rt.SetAnchors(anchorMin, anchorMax);
    if (rt.Pivot() != pivot) rt.SetPivot(pivot);
    if (rt.SizeDelta() != sizeDelta) rt.SetSizeDelta(sizeDelta);
}

// Clears a flag when the work it guards ends, also by an exception.
struct Busy {
    explicit Busy(bool& flag) : flag(flag) { flag = true; }
    ~Busy() { flag = false; }
    bool& flag;
};
}  // namespace

ScrollListCellView::~ScrollListCellView() = default;
RecyclingScrollList::~RecyclingScrollList() = default;

void RecyclingScrollList::SetDataSource(ScrollListDataSource* source) {
    source_ = source;
    // A source that is not a Tracked object is held as a plain pointer, so its owner must keep it
    // alive or set another source first.
    auto* tracked = dynamic_cast<Tracked*>(source);
    sourceLife_ = tracked;
    sourceTracked_ = tracked != nullptr;
}

ScrollListDataSource* RecyclingScrollList::DataSource() const {
    // An empty sourceLife_ alone is ambiguous: it also occurs for a source that was never tracked.
    // The flag tells the two apart.
    if (sourceTracked_ && !sourceLife_) return nullptr;
    return source_;
}

ScrollView* RecyclingScrollList::View() const {
    return scrollView.Get();
}

RectTransform* RecyclingScrollList::Content() const {
    const ScrollView* view = View();
    return view != nullptr ? view->content.Get() : nullptr;
}

void RecyclingScrollList::OnCreate() {
    if (!scrollView) scrollView = GetComponent<ScrollView>();
    sizes_.reserve(64);
    rows_.reserve(16);
    nextRows_.reserve(16);
    activeViews_.reserve(16);
    waiting_.reserve(16);
}

void RecyclingScrollList::OnActivate() {
    // scrollView is a public field and may be changed while the list is active. Remembering the
    // view subscribed to lets OnDeactivate unsubscribe from that same one.
    subscribed_ = scrollView;
    if (ScrollView* view = subscribed_.Get())
        view->OnValueChanged.Subscribe(
            Callback<void(Vec2)>::Bind<&RecyclingScrollList::OnScrolled>(this));
}

void RecyclingScrollList::OnDeactivate() {
    if (ScrollView* view = subscribed_.Get())
        view->OnValueChanged.Unsubscribe(
            Callback<void(Vec2)>::Bind<&RecyclingScrollList::OnScrolled>(this));
    subscribed_.Reset();
}

float RecyclingScrollList::CellSize(int dataIndex) const {
    // Zero is also a valid size, so a caller that must tell the cases apart checks the index
    // against NumberOfCells.
    if (dataIndex < 0 || dataIndex >= NumberOfCells()) return 0.0f;
    return sizes_[static_cast<std::size_t>(dataIndex)];
}

float RecyclingScrollList::CellPosition(int dataIndex) const {
    if (dataIndex < 0 || dataIndex >= NumberOfCells()) return 0.0f;
    return starts_[static_cast<std::size_t>(dataIndex)];
}

float RecyclingScrollList::ViewportLength() const {
    const ScrollView* view = View();
    return view != nullptr ? view->ViewportRect().size[Axis()] : 0.0f;
}

float RecyclingScrollList::ScrollPosition() const {
    const ScrollView* view = View();
    if (view == nullptr) return 0.0f;
    const Vec2 p = view->ContentPosition();
    // Scrolling on moves the content up (y grows) or left (x falls), hence the sign: content at x
    // -120 means position 120. SetScrollPosition applies the reverse.
    return scrollDirection == Direction::Vertical ? p.y : -p.x;
}

void RecyclingScrollList::SetScrollPosition(float position) {
    ScrollView* view = View();
    if (view == nullptr || !view->content) return;
    Vec2 p = view->ContentPosition();
    if (scrollDirection == Direction::Vertical)
        p.y = position;
    else
        p.x = -position;
    view->SetContentPosition(p);
    // Updating here directly makes the rows right on return, whether or not the move raises
    // OnValueChanged; a repeated call with the same range returns early. The position is not
    // clamped here, so Reload and JumpToDataIndex clamp it beforehand.
    UpdateRows(false);
}

float RecyclingScrollList::ScrollSize() const {
    const RectTransform* content = Content();
    if (content == nullptr) return 0.0f;
    return std::max(0.0f, content->Size()[Axis()] - ViewportLength());
}

ScrollListCellView* RecyclingScrollList::ActiveCellView(int dataIndex) const {
    for (const Row& row : rows_)
        if (row.index == dataIndex) return row.view.Get();
    return nullptr;
}

void RecyclingScrollList::ReloadData(float scrollPositionFactor) {
    Reload(false, scrollPositionFactor);
}

void RecyclingScrollList::ReloadDataKeepingPosition() {
    Reload(true, 0.0f);
}

void RecyclingScrollList::Reload(bool keepPosition, float factor) {
    // Read before ShapeContent, which may change the direction's layout and the content's length.
    const float before = ScrollPosition();
    ScrollListDataSource* source = DataSource();
    // Without a source the count is 0, so the loop below never touches the null pointer. A
    // negative count is treated as 0.
    const int count = source != nullptr ? std::max(0, source->GetNumberOfCells(*this)) : 0;
    const auto n = static_cast<std::size_t>(count);
    sizes_.resize(n);
    starts_.resize(n);
    ends_.resize(n);
    float at = paddingStart;
    for (std::size_t i = 0; i < n; ++i) {
        // Negative sizes become 0 because UpdateRows searches ends_ and starts_ by halving and
        // needs them in ascending order. With paddingStart 10, spacing 5 and sizes 50 and 30, the
        // rows run from 10 to 60 and from 65 to 95.
        const float size = std::max(0.0f, source->GetCellViewSize(*this, static_cast<int>(i)));
        sizes_[i] = size;
        starts_[i] = at;
        ends_[i] = at + size;
        at = ends_[i] + spacing;
    }
    ShapeContent();
    if (ScrollView* view = View()) view->StopMovement();
    // ScrollSize depends on the content's new length, so this must follow ShapeContent.
    const float target = keepPosition ? std::clamp(before, 0.0f, ScrollSize())
                                      : std::clamp(factor, 0.0f, 1.0f) * ScrollSize();
    {
        // The inner scope must end before UpdateRows(true), which would otherwise see the flag set
        // and return without binding anything.
        Busy busy(updating_);  // the rows are handed out anew below, once
        SetScrollPosition(target);
    }
    UpdateRows(true);
}

// The content spans the viewport across the list and is as long as the rows and padding, with
// its pivot at the list's start so that growing it keeps the start in place.
void RecyclingScrollList::ShapeContent() {
    ScrollView* view = View();
    RectTransform* content = Content();
    if (view == nullptr || content == nullptr) return;
    // Using the last row's end leaves out spacing after it. Rows ending at 95 with paddingEnd 10
    // give a length of 105.
    const float length = sizes_.empty() ? paddingStart + paddingEnd : ends_.back() + paddingEnd;
    if (scrollDirection == Direction::Vertical) {
        view->vertical = true;
        view->horizontal = false;
        SetLayout(*content, {0, 1}, {1, 1}, {0.5f, 1}, {0, length});
    } else {
        view->vertical = false;
        view->horizontal = true;
        SetLayout(*content, {0, 0}, {0, 1}, {0, 0.5f}, {length, 0});
    }
}

void RecyclingScrollList::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset,
                                          bool useSpacing) {
    const int n = NumberOfCells();
    if (n == 0) return;
    const auto i = static_cast<std::size_t>(std::clamp(dataIndex, 0, n - 1));
    const float extent = sizes_[i] + (useSpacing ? spacing : 0.0f);
    // With a start of 500, size 40, spacing 10, viewport 300 and both offsets 0.5, the extent is
    // 50 and the target is 500 - 150 + 25 = 375. An index out of range has already been moved to
    // the nearest row.
    const float target = starts_[i] - scrollerOffset * ViewportLength() + cellOffset * extent;
    if (ScrollView* view = View()) view->StopMovement();
    SetScrollPosition(std::clamp(target, 0.0f, ScrollSize()));
}

void RecyclingScrollList::RefreshActiveCellViews() {
    // Goes by index and reads the size again at each step, because an override of RefreshCellView
    // may reload the list and replace rows_.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (ScrollListCellView* view = rows_[i].view.Get()) view->RefreshCellView();
}

void RecyclingScrollList::OnScrolled(Vec2 /*normalized*/) {
    UpdateRows(false);
}

void RecyclingScrollList::UpdateRows(bool rebind) {
    if (updating_) return;
    Busy busy(updating_);
    const int n = NumberOfCells();
    const float from = ScrollPosition();
    const float to = from + ViewportLength();
    int first = 0;
    int last = -1;
    // A viewport without length shows no rows. Otherwise, with rows of 50, no spacing, and a
    // viewport from 100 to 220, the first end beyond 100 belongs to row 2 and the last start
    // before 220 to row 4. Row 1, which ends exactly at 100, is left out.
    if (n > 0 && to > from) {
        // Rows that reach into the viewport: ending after its leading edge, starting before its
        // trailing edge.
        first =
            static_cast<int>(std::upper_bound(ends_.begin(), ends_.end(), from) - ends_.begin());
        last = static_cast<int>(std::lower_bound(starts_.begin(), starts_.end(), to) -
                                starts_.begin()) -
               1;
        // The viewport can lie wholly in a gap: between a row ending at 50 and one starting at 80,
        // a view from 55 to 75 gives first 1 and last 0. Every empty range becomes 0 and -1, so
        // the comparison below sees them as equal.
        if (first > last) {
            first = 0;
            last = -1;
        }
    }
    if (!rebind && first == first_ && last == last_) return;

    // Views leave before any is handed out, so a view is free again for the row coming in.
    nextRows_.clear();
    for (Row& row : rows_) {
        if (rebind || row.index < first || row.index > last)
            Recycle(row.view);
        else
            nextRows_.push_back(std::move(row));
    }
    rows_.clear();
    first_ = first;
    last_ = last;
    std::size_t kept = 0;
    ScrollListDataSource* source = DataSource();
    for (int i = first; i <= last; ++i) {
        // nextRows_ kept the order of rows_, so one cursor is enough to merge the kept rows with
        // the new ones.
        if (kept < nextRows_.size() && nextRows_[kept].index == i) {
            rows_.push_back(std::move(nextRows_[kept++]));
            continue;
        }
        ScrollListCellView* view = nullptr;
        if (source != nullptr) {
            handedOut_ = nullptr;
            view = source->GetCellView(*this, i, i);
            if (handedOut_ != nullptr && handedOut_ != view) {
                // Taken from the list but not used for the row: it waits again.
                Ref<ScrollListCellView> unused(handedOut_);
                Recycle(unused);
            }
            handedOut_ = nullptr;
        }
        if (view != nullptr) {
            view->dataIndex_ = i;
            // GetCellView already returns active views; this covers a source that supplies a view
            // of its own.
            if (!view->Object().ActiveSelf()) view->Object().SetActive(true);
            Place(*view, i);
        }
        // A row is recorded even without a view, so the source is not asked for it again until the
        // row leaves the range or the list reloads.
        rows_.push_back(Row{i, Ref<ScrollListCellView>(view)});
    }
    activeViews_.clear();
    for (const Row& row : rows_)
        if (row.view) activeViews_.push_back(row.view);
}

// Takes over the caller's reference. A view that has been destroyed is dropped instead of being
// queued.
void RecyclingScrollList::Recycle(Ref<ScrollListCellView>& view) {
    ScrollListCellView* v = view.Get();
    if (v == nullptr) return;
    v->dataIndex_ = -1;
    v->Object().SetActive(false);
    waiting_.push_back(std::move(view));
}

void RecyclingScrollList::Place(ScrollListCellView& view, int index) {
    RectTransform* rt = view.GetComponent<RectTransform>();
    if (rt == nullptr) rt = &view.Object().AddComponent<RectTransform>();
    const float size = sizes_[static_cast<std::size_t>(index)];
    const float start = starts_[static_cast<std::size_t>(index)];
    if (scrollDirection == Direction::Vertical) {
        SetLayout(*rt, {0, 1}, {1, 1}, {0.5f, 1}, {0, size});
        // The pivot and anchors sit at the content's top and y points up, so a row starting at 120
        // is placed at y -120.
        rt->SetAnchoredPosition({0, -start});
    } else {
        SetLayout(*rt, {0, 0}, {0, 1}, {0, 0.5f}, {size, 0});
        rt->SetAnchoredPosition({start, 0});
    }
}

ScrollListCellView* RecyclingScrollList::GetCellView(const Template& tmpl) {
    RectTransform* content = Content();
    if (content == nullptr) {
        log::Error("RecyclingScrollList on {}: no scroll view content to hold cell views",
                   Object().Name());
        return nullptr;
    }
    for (std::size_t i = waiting_.size(); i-- > 0;) {
        ScrollListCellView* v = waiting_[i].Get();
        // Templates are compared by address, so reuse needs the same Template object. Destroyed
        // views pass this test on purpose and are removed below.
        if (v != nullptr && v->Object().SourceTemplate() != &tmpl) continue;
        // Filling the gap with the last element avoids shifting the rest. As the search runs from
        // the back, the element moved here has already been checked.
        std::swap(waiting_[i], waiting_.back());
        waiting_.pop_back();
        if (v == nullptr) continue;  // destroyed meanwhile
        v->Object().SetActive(true);
        handedOut_ = v;
        return v;
    }
    GameObject& made = GetScene().Instantiate(tmpl, &content->GetTransform());
    auto* view = made.GetComponent<ScrollListCellView>();
    if (view == nullptr) {
        log::Error("RecyclingScrollList on {}: template {} makes no ScrollListCellView",
                   Object().Name(), tmpl.name);
        // The object was already created under the content, so it has to be removed again when it
        // cannot serve as a row.
        GetScene().Destroy(made);
        return nullptr;
    }
    ++created_;
    handedOut_ = view;
    return view;
}

}  // namespace engine
