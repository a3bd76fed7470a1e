/*
 * Moves a content widget inside a viewport by dragging, gliding, springing back and normalized
 * position. OffsetToFit, built on FitBounds, tells how far a proposed move leaves a gap at an end,
 * and Drag and OnUpdate treat that gap according to movementType. During a drag, Drag places the
 * content and OnUpdate only measures its speed; after EndDrag, OnUpdate moves the content on with
 * that velocity. Moves made here go through MoveContent, whose NotifyIfChanged skips the event
 * when both rectangles equal the last ones reported.
 */
#include "engine/ui/scroll_view.h"

#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {
// Gaps up to this size count as fitting, so rounding errors neither start a spring back nor cause
// a move.
constexpr float kEpsilon = 1e-3f;
// Below this speed (units per second) gliding content stops.
constexpr float kRestSpeed = 1.0f;

Rect BoundsOf(const Mat4& m, const Rect& r) {
    Vec2 lo(std::numeric_limits<float>::infinity());
    Vec2 hi(-std::numeric_limits<float>::infinity());
    const Vec2 a = r.min;
    const Vec2 b = r.Max();
    // All four corners are transformed because under a rotation any of them can become an extreme.
    for (const Vec2& c : {a, Vec2(a.x, b.y), Vec2(b.x, a.y), b}) {
        const Vec2 p(m * Vec4(c, 0.0f, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::FromMinMax(lo, hi);
}

// How far a drag past an end shows: it grows ever slower and never reaches the viewport's size.
float RubberBand(float overStretch, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // In a viewport of 100, an overshoot of 20 shows as about 9.9 and one of 100 as about 35.5.
    const float shown =
        (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretch < 0.0f ? -shown : shown;
}

// A critically damped approach of `target` that carries `speed` along (no overshoot).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    if (smoothTime <= 0.0f) {
        speed = 0.0f;
        return target;
    }
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) without calling it. With a smoothTime of 0.1 and a dt of 0.02, x is 0.4
    // and decay about 0.67; content at rest 100 units from its target then moves about 6 units in
    // the first step.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // A step that would pass the target ends on it with no speed left, so a long frame cannot
    // swing the content to the other side.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        speed = 0.0f;
    }
    return out;
}
}  // namespace

ScrollView::~ScrollView() = default;

RectTransform* ScrollView::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

Rect ScrollView::ViewportRect() const {
    const RectTransform* v = Viewport();
    return v != nullptr ? v->LocalRect() : Rect{};
}

Rect ScrollView::ContentRect() const {
    const RectTransform* v = Viewport();
    const RectTransform* c = content.Get();
    if (v == nullptr || c == nullptr) return Rect{};
    const Mat4 toView = v->GetTransform().WorldToLocal() * c->GetTransform().LocalToWorld();
    return BoundsOf(toView, c->LocalRect());
}

Vec2 ScrollView::ContentPosition() const {
    const RectTransform* c = content.Get();
    return c != nullptr ? c->AnchoredPosition() : Vec2(0.0f);
}

void ScrollView::SetContentPosition(const Vec2& anchored) {
    MoveContent(anchored);
}

Vec2 ScrollView::LocalPoint(const Vec2& screen) const {
    const RectTransform* v = Viewport();
    if (v == nullptr) return screen;
    return Vec2(v->GetTransform().WorldToLocal() * Vec4(screen, 0.0f, 1.0f));
}

// The content's bounds, widened to the viewport's size about the content's pivot where the
// content is smaller: that is where small content rests.
Rect ScrollView::FitBounds() const {
    Rect c = ContentRect();
    const Rect v = ViewportRect();
    const Vec2 pivot = content ? content->Pivot() : Vec2(0.5f);
    for (int a = 0; a < 2; ++a) {
        const float excess = v.size[a] - c.size[a];
        if (excess > 0.0f) {
            // Content 40 high in a viewport 100 high has an excess of 60: with pivot 1 the bounds
            // grow downwards by 60 and the top stays put, with pivot 0 they grow upwards only.
            c.min[a] -= excess * pivot[a];
            c.size[a] = v.size[a];
        }
    }
    return c;
}

// What must be added to `delta` so the content, moved by it, still covers the viewport on the
// axes that scroll.
Vec2 ScrollView::OffsetToFit(const Vec2& delta) const {
    Vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect v = ViewportRect();
    const Rect c = FitBounds();
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        const float lo = c.min[a] + delta[a];
        const float hi = lo + c.size[a];
        // With a viewport of 0..100 and content at -50..150, a delta of 70 puts the low edge at
        // 20, so the offset is -20. FitBounds is at least as large as the viewport, so at most one
        // end shows a gap.
        if (lo > v.min[a] + kEpsilon)
            offset[a] = v.min[a] - lo;
        else if (hi < v.Max()[a] - kEpsilon)
            offset[a] = v.Max()[a] - hi;
    }
    return offset;
}

Vec2 ScrollView::NormalizedPosition() const {
    const Rect v = ViewportRect();
    const Rect c = FitBounds();
    Vec2 n(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float hidden = c.size[a] - v.size[a];
        // With nothing hidden the ratio below would divide by about zero, so the answer is just
        // one end or the other.
        if (hidden <= kEpsilon)
            n[a] = v.min[a] > c.min[a] + kEpsilon ? 1.0f : 0.0f;
        else
            n[a] = (v.min[a] - c.min[a]) / hidden;
    }
    return n;
}

void ScrollView::SetNormalizedAlong(int axis, float t) {
    if (!content) return;
    const Rect v = ViewportRect();
    const Rect c = FitBounds();
    const float hidden = c.size[axis] - v.size[axis];
    // Solves NormalizedPosition's ratio for the content's low edge. With 200 hidden, t = 0.25
    // wants that edge at -50; from -20 the delta is -30. t is not clamped, so a value outside 0..1
    // moves the content past an end.
    const float delta = (v.min[axis] - t * hidden) - c.min[axis];
    if (std::fabs(delta) <= kEpsilon) return;
    Vec2 position = ContentPosition();
    position[axis] += delta;
    MoveContent(position);
}

void ScrollView::SetNormalizedPosition(const Vec2& v) {
    SetNormalizedAlong(0, v.x);
    SetNormalizedAlong(1, v.y);
}

void ScrollView::MoveContent(const Vec2& anchored) {
    RectTransform* c = content.Get();
    if (c == nullptr) return;
    c->SetAnchoredPosition(anchored);
    NotifyIfChanged();
}

void ScrollView::NotifyIfChanged() {
    const Rect v = ViewportRect();
    const Rect c = ContentRect();
    if (notified_ && v == notifiedView_ && c == notifiedContent_) return;
    // The new state is stored before the event is raised, so a listener that moves the content
    // comes back here with the right state to compare against, and the recursion ends once nothing
    // changes.
    notified_ = true;
    notifiedView_ = v;
    notifiedContent_ = c;
    OnValueChanged.Raise(NormalizedPosition());
}

void ScrollView::BeginDrag(const Vec2& screen) {
    if (!content || !IsActiveAndEnabled()) return;
    dragging_ = true;
    velocity_ = Vec2(0.0f);
    dragStartCursor_ = LocalPoint(screen);
    dragStartContent_ = ContentPosition();
    // Restarts the speed measurement too; otherwise the first frame of the drag would count
    // movement from before the touch.
    lastContent_ = dragStartContent_;
}

void ScrollView::Drag(const Vec2& screen) {
    if (!dragging_ || !content) return;
    const Vec2 current = ContentPosition();
    // Worked out from the start of the drag, not from the previous step, so the elastic resistance
    // below does not build up from move to move.
    Vec2 position = dragStartContent_ + (LocalPoint(screen) - dragStartCursor_);
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    const Vec2 offset = OffsetToFit(position - current);
    // This puts the content exactly on the end. Elastic then subtracts a shortened offset of the
    // same sign, which lets the content out again by the reduced distance.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Vec2 view = ViewportRect().size;
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0.0f) position[a] -= RubberBand(offset[a], view[a]);
    }
    MoveContent(position);
}

void ScrollView::EndDrag() {
    dragging_ = false;
}

void ScrollView::OnDeactivate() {
    dragging_ = false;
    velocity_ = Vec2(0.0f);
}

ScrollView::Inputs ScrollView::CurrentInputs() const {
    const RectTransform* c = content.Get();
    const RectTransform* v = Viewport();
    Inputs in;
    in.content = c;
    in.viewport = v;
    in.layout = RectTransform::LayoutRevision();
    in.contentStamp = c != nullptr ? c->GetTransform().ChangeStamp() : 0;
    in.viewportStamp = v != nullptr ? v->GetTransform().ChangeStamp() : 0;
    in.screen = Screen::Of(GetScene()).Size();
    // decelerationRate is left out of the inputs: it acts only on a velocity that is not zero, and
    // then the rest check is not used.
    in.elasticity = elasticity;
    in.movementType = movementType;
    in.horizontal = horizontal;
    in.vertical = vertical;
    in.inertia = inertia;
    return in;
}

void ScrollView::OnUpdate() {
    if (!content) return;
    const float dt = Time().unscaledDeltaTime;
    // The drag branch divides by dt, so a frame in which no time passed is skipped.
    if (dt <= 0.0f) return;
    // A view that stands still with nothing changed would work out the same again and do
    // nothing: one on a page that is not shown updates every frame of play.
    const Inputs inputs = CurrentInputs();
    const bool still = !dragging_ && velocity_ == Vec2(0.0f);
    if (still && resting_ && inputs == restingWith_) return;
    resting_ = false;
    const Vec2 current = ContentPosition();
    if (dragging_) {
        if (inertia) {
            // The speed of the last few frames, so a flick keeps the speed it ended with.
            const Vec2 frameVelocity = (current - lastContent_) / dt;
            // At 60 frames per second the newest frame has a weight of about 0.17; from 0.1
            // seconds per frame upwards it replaces the old speed entirely.
            velocity_ = glm::mix(velocity_, frameVelocity, std::min(1.0f, dt * 10.0f));
        } else {
            velocity_ = Vec2(0.0f);
        }
    } else {
        const Vec2 offset = OffsetToFit(Vec2(0.0f));
        if (offset != Vec2(0.0f) || velocity_ != Vec2(0.0f)) {
            Vec2 position = current;
            const bool axes[2] = {horizontal, vertical};
            for (int a = 0; a < 2; ++a) {
                if (!axes[a]) {
                    velocity_[a] = 0.0f;
                } else if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
                    // Starts from the glide's speed, so content that runs past an end slows down
                    // and turns back without a jolt.
                    float speed = velocity_[a];
                    position[a] =
                        SmoothDamp(current[a], current[a] + offset[a], speed, elasticity, dt);
                    velocity_[a] = std::fabs(speed) < kRestSpeed ? 0.0f : speed;
                } else if (inertia) {
                    // The power of dt makes the slowdown independent of the frame rate: at 0.135,
                    // a frame of 1/60 second keeps about 0.967 of the speed.
                    velocity_[a] *= std::pow(decelerationRate, dt);
                    if (std::fabs(velocity_[a]) < kRestSpeed) velocity_[a] = 0.0f;
                    position[a] += velocity_[a] * dt;
                } else {
                    velocity_[a] = 0.0f;
                }
            }
            if (movementType == MovementType::Clamped) {
                // The glide above ignored the ends; here it is cut back to the end, and the axis
                // that hit it stops.
                const Vec2 back = OffsetToFit(position - current);
                position += back;
                for (int a = 0; a < 2; ++a)
                    if (back[a] != 0.0f) velocity_[a] = 0.0f;
            }
            if (position != current) MoveContent(position);
        }
    }
    lastContent_ = ContentPosition();
    // Reports moves and resizes that other code made without going through MoveContent.
    NotifyIfChanged();
    // Whatever changed since the inputs were read (this update's own move, the change event's
    // listeners) shows in the next update's inputs.
    if (still && !dragging_ && velocity_ == Vec2(0.0f)) {
        resting_ = true;
        restingWith_ = inputs;
    }
}

}  // namespace engine
