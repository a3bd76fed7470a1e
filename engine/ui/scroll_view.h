#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/ui/rect.h"

#include <cstdint>

namespace engine {

class RectTransform;

// A window (the viewport) onto a larger widget (the content) that a finger drags. The content
// must be a child of the viewport; the viewport is the scroll view's own widget unless set.
//
// A finger that goes down on the scroll view or anything in it and moves further than the
// UiSystem's drag threshold drags the content (and no button under it clicks). Let go, the
// content glides on and slows down (inertia), and past an end it springs back (Elastic), stops
// at the end (Clamped) or goes on (Unrestricted). The scroll view catches fingers itself, so a
// drag on an empty part of it scrolls too. Switched off, it takes no drags and stands still;
// its positions can still be set.
//
// Positions are in the viewport's space (pixels for an unscaled viewport). Normalized positions
// run 0..1 per axis: 0 shows the content's left or bottom end, 1 its right or top end; content
// smaller than the viewport stays at the side its pivot names.
class ScrollView : public Component {
public:
    enum class MovementType : unsigned char { Unrestricted, Elastic, Clamped };

    ~ScrollView() override;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's own widget
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds, about how long the content takes to spring back
    bool inertia = true;
    // The share of its speed the gliding content keeps after one second.
    float decelerationRate = 0.135f;

    // Raised with NormalizedPosition() whenever the content or the viewport moved or resized.
    Event<ScrollView, Vec2> OnValueChanged;

    Vec2 Velocity() const { return velocity_; }  // of the content, units per second
    void SetVelocity(const Vec2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vec2(0.0f); }
    bool Dragging() const { return dragging_; }

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(const Vec2& v);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAlong(0, v); }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAlong(1, v); }

    // The viewport's rectangle and the content's bounds, both in the viewport's space (the
    // content's as placed, without the widening of content smaller than the viewport).
    Rect ViewportRect() const;
    Rect ContentRect() const;
    // The content's anchored position; setting it moves the content (on both axes, unclamped).
    Vec2 ContentPosition() const;
    void SetContentPosition(const Vec2& anchored);

    // A drag by a finger at screen points; the UiSystem calls these. BeginDrag takes the point
    // the finger went down at, so the content follows the finger from where it touched.
    void BeginDrag(const Vec2& screen);
    void Drag(const Vec2& screen);
    void EndDrag();

    // The widget used as the viewport.
    RectTransform* Viewport() const;

protected:
    void OnUpdate() override;
    void OnDeactivate() override;

private:
    Vec2 LocalPoint(const Vec2& screen) const;
    Rect FitBounds() const;
    Vec2 OffsetToFit(const Vec2& delta) const;
    void SetNormalizedAlong(int axis, float v);
    void MoveContent(const Vec2& anchored);
    void NotifyIfChanged();

    // What a frame's update reads besides time: while it stays the same, a view at rest stays so.
    struct Inputs {
        const RectTransform* content = nullptr;
        const RectTransform* viewport = nullptr;
        std::uint64_t layout = 0;
        std::uint64_t contentStamp = 0;
        std::uint64_t viewportStamp = 0;
        Vec2 screen{0.0f};
        float elasticity = 0.0f;
        MovementType movementType = MovementType::Elastic;
        bool horizontal = false;
        bool vertical = false;
        bool inertia = false;
        bool operator==(const Inputs&) const = default;
    };
    Inputs CurrentInputs() const;

    Vec2 velocity_{0.0f};
    Vec2 dragStartCursor_{0.0f};
    Vec2 dragStartContent_{0.0f};
    Vec2 lastContent_{0.0f};  // at the previous frame update, for the drag's speed
    Rect notifiedView_;
    Rect notifiedContent_;
    Inputs restingWith_;
    bool dragging_ = false;
    bool notified_ = false;
    bool resting_ = false;  // the last update changed nothing, with restingWith_
};

}  // namespace engine
