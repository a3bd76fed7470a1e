/*
 * Turns anchors, pivot and size delta into rectangles, and moves Transforms so that anchored
 * positions survive layout changes. Reads go through Measured, which climbs to the topmost widget
 * and remembers the result until the layout revision, the transform's stamp or the screen size
 * differs. Layout setters go through ChangeLayout, which records the old geometry, applies the
 * change, raises the revision and then shifts this widget and its child widgets. ScreenRect and
 * ContainsScreenPoint carry the local rectangle into the world.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {
// Grows whenever a layout value of any widget changes or a widget or canvas comes or goes: a
// remembered rectangle is good only while it stays the same. Process-wide like the transforms'
// change stamps; starts above the "not measured" of a new widget.
std::uint64_t layoutRevision = 1;

// Keeps z, and leaves the Transform untouched when x and y already match.
void SetLocalXY(Transform& t, const Vec2& xy) {
    const Vec3 p = t.LocalPosition();
    if (p.x != xy.x || p.y != xy.y) t.SetLocalPosition({xy.x, xy.y, p.z});
}
}  // namespace

RectTransform::RectTransform() {
    LayoutChanged();
}
RectTransform::~RectTransform() {
    LayoutChanged();
}

void RectTransform::LayoutChanged() {
    ++layoutRevision;
}

std::uint64_t RectTransform::LayoutRevision() {
    return layoutRevision;
}

RectTransform* RectTransform::ParentWidget() const {
    const Transform* parent = GetTransform().Parent();
    return parent != nullptr ? parent->Owner().GetComponent<RectTransform>() : nullptr;
}

// Layouts, scroll views and hit tests read the rectangles of the same widgets many times a frame,
// and each reading walked up to the canvas; now a walk is done once per change.
const RectTransform::Measure& RectTransform::Measured() const {
    const std::uint64_t stamp = GetTransform().ChangeStamp();
    const Vec2 screen = Screen::Of(GetScene()).Size();
    // All three keys must match. The revision starts at 1 and measuredLayout_ at 0, so a new
    // widget is measured on its first read.
    if (measuredLayout_ == layoutRevision && measuredStamp_ == stamp && measuredScreen_ == screen)
        return measure_;
    const RectTransform* parent = ParentWidget();
    Measure m;
    m.root = parent == nullptr && GetComponent<Canvas>() != nullptr;
    // LocalRect measures the parent in turn, so one stale read refreshes the stale ancestors too.
    m.parent = parent != nullptr ? parent->LocalRect() : Rect{Vec2(0.0f), screen};
    m.rect = m.root ? m.parent : RectWithin(m.parent);
    measure_ = m;
    measuredLayout_ = layoutRevision;
    measuredStamp_ = stamp;
    measuredScreen_ = screen;
    return measure_;
}

bool RectTransform::IsScreenRoot() const {
    return Measured().root;
}

Rect RectTransform::ParentRect() const {
    return Measured().parent;
}

Vec2 RectTransform::ReferencePoint(const Rect& parent) const {
    // The pivot picks a place between the two anchors. With a parent from x 0 to 800, anchors 0
    // and 0.5 and pivot 0.5, the point is 800 * 0.25 = 200.
    return parent.min + parent.size * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

Rect RectTransform::RectWithin(const Rect& parent) const {
    // With a parent 800 wide, anchors 0 and 1 and a delta of -20, the width is 780; pivot 0.5 then
    // puts the left edge at -390.
    const Vec2 size = parent.size * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-size * pivot_, size};
}

Rect RectTransform::LocalRect() const {
    return Measured().rect;
}

Vec2 RectTransform::AnchoredPosition() const {
    if (IsScreenRoot()) return Vec2(0.0f);
    return Vec2(GetTransform().LocalPosition()) - ReferencePoint(ParentRect());
}

void RectTransform::SetAnchoredPosition(const Vec2& v) {
    if (IsScreenRoot()) return;
    SetLocalXY(GetTransform(), ReferencePoint(ParentRect()) + v);
}

// The anchored position and old rectangle must be read before the change, since both depend on the
// values being replaced. For example, with a parent from 0 to 800, stretched anchors and an
// anchored x of 10, moving the pivot from 0.5 to 0 takes the reference point from 400 to 0 and the
// local x from 410 to 10.
template <typename F>
void RectTransform::ChangeLayout(F&& change) {
    const bool root = IsScreenRoot();
    const Rect parent = ParentRect();
    const Vec2 anchored =
        root ? Vec2(0.0f) : Vec2(GetTransform().LocalPosition()) - ReferencePoint(parent);
    const Rect before = LocalRect();
    const Vec2 values[4] = {anchorMin_, anchorMax_, pivot_, sizeDelta_};
    change();
    // Setting equal values leaves the revision alone, so the remembered rectangles of other
    // widgets stay valid.
    if (values[0] != anchorMin_ || values[1] != anchorMax_ || values[2] != pivot_ ||
        values[3] != sizeDelta_)
        LayoutChanged();
    if (root) return;  // a screen root ignores its own layout values
    SetLocalXY(GetTransform(), ReferencePoint(parent) + anchored);
    const Rect after = LocalRect();
    if (before != after) ChildrenFollow(GetTransform(), before, after);
}

void RectTransform::SetAnchorMin(const Vec2& v) {
    ChangeLayout([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(const Vec2& v) {
    ChangeLayout([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(const Vec2& min, const Vec2& max) {
    ChangeLayout([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(const Vec2& v) {
    ChangeLayout([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(const Vec2& v) {
    ChangeLayout([&] { sizeDelta_ = v; });
}

// Shifting a child by the move of its reference point keeps its anchored position: if the parent's
// right edge goes from 50 to 100, a child anchored there moves by 50. The rectangles are passed
// down because Measured can no longer give the old ones. The descent stops at a child whose own
// rectangle is unchanged, and at objects without a RectTransform.
void RectTransform::ChildrenFollow(Transform& node, const Rect& before, const Rect& after) {
    for (Transform* child : node.Children()) {
        RectTransform* rt = child->Owner().GetComponent<RectTransform>();
        if (rt == nullptr) continue;
        const Vec2 shift = rt->ReferencePoint(after) - rt->ReferencePoint(before);
        SetLocalXY(*child, Vec2(child->LocalPosition()) + shift);
        const Rect childBefore = rt->RectWithin(before);
        const Rect childAfter = rt->RectWithin(after);
        if (childBefore != childAfter) ChildrenFollow(*child, childBefore, childAfter);
    }
}

void RectTransform::FollowScreenResize(const Vec2& oldSize) {
    if (!IsScreenRoot()) return;
    // The Screen must already have its new size here, as LocalRect reads it; the old one is known
    // only from the argument.
    const Rect before{Vec2(0.0f), oldSize};
    const Rect after = LocalRect();
    if (before != after) ChildrenFollow(GetTransform(), before, after);
}

Rect RectTransform::ScreenRect() const {
    const Rect local = LocalRect();
    const Mat4 m = GetTransform().LocalToWorld();
    const Vec2 lo = local.min;
    const Vec2 hi = local.Max();
    Vec2 min(std::numeric_limits<float>::infinity());
    Vec2 max(-std::numeric_limits<float>::infinity());
    // All four corners are needed once the widget is turned: a square of side 100 turned by 45
    // degrees has bounds about 141 wide.
    for (const Vec2& c : {lo, Vec2(lo.x, hi.y), Vec2(hi.x, lo.y), hi}) {
        const Vec2 w(m * Vec4(c, 0.0f, 1.0f));
        min = glm::min(min, w);
        max = glm::max(max, w);
    }
    return Rect::FromMinMax(min, max);
}

bool RectTransform::Contains(const Mat4& m, const Rect& local, const Vec2& screen) {
    // Solve for the point of the widget's plane (local z = 0) that lies under the screen point.
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    // Written as a negated comparison so that a NaN determinant is rejected too, before the
    // division.
    if (!(std::fabs(det) > 1e-12f)) return false;
    const float dx = screen.x - m[3][0];
    const float dy = screen.y - m[3][1];
    // Inverts the 2x2 part of the matrix. With scale 2 and translation (100, 50), screen point
    // (120, 60) gives dx 20, dy 10 and det 4, so the local point is (10, 5).
    return local.Contains({(d * dx - b * dy) / det, (a * dy - c * dx) / det});
}

bool RectTransform::ContainsScreenPoint(const Vec2& screen) const {
    return Contains(GetTransform().LocalToWorld(), LocalRect(), screen);
}

}  // namespace engine
