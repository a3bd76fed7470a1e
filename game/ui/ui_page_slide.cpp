/*
 * Shows a page by moving its anchored position to {0, 0} from one interface width aside, and hides
 * it by moving it out again. An animated show gives touches back after clickableAfter, while an
 * animated hide switches the canvas off on arrival. Immediate calls skip the movement and the
 * ShowPage and HidePage events.
 */
#include "game/ui/ui_page_slide.h"

#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {
// The anchored position of a layout rectangle towards `end`; killed with the rectangle's object.
engine::Tween MoveAnchored(engine::TweenSystem& tweens, engine::RectTransform& rect,
                           engine::Vec2 end, float duration) {
    engine::Ref<engine::RectTransform> ref(&rect);
    return tweens
        .To([ref] { return ref ? ref->AnchoredPosition() : engine::Vec2(0.0f); },
            [ref](engine::Vec2 p) {
                if (ref) ref->SetAnchoredPosition(p);
            },
            end, duration)
        .SetTarget(engine::Ref<engine::Tracked>(&rect));
}
}  // namespace

void UIPageSlide::ShowImplementation(bool immediate) {
    engine::RectTransform* rect = GetRect();
    if (rect == nullptr) return;
    // Stops a hide still under way, whose completion callback would otherwise switch the canvas
    // off again.
    transition_.Kill();
    EnableCanvas();
    if (immediate) return;
    SetTouchable(false);
    const float w = UIManager::Width();
    const float h = rect->SizeDelta().y;
    // With a width of 1080, Right starts at x = -1080 and the other directions start at 1080.
    rect->SetAnchoredPosition({SlideDirection == Direction::Right ? -w : w, h});
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    engine::Ref<UIPageSlide> self(this);
    engine::Sequence sequence = tweens.Sequence();
    // With the default times the page arrives at 0.25 s and takes touches at 0.5 s.
    sequence.Append(MoveAnchored(tweens, *rect, {0.0f, 0.0f}, TransitionTime()))
        .AppendInterval(clickableAfter)
        .AppendCallback([self] {
            if (self) self->SetTouchable(true);
        });
    ReplaceTransition(sequence);
    if (!ShowPage.Empty()) ShowPage.Raise();
}

void UIPageSlide::HideImplementation(bool immediate) {
    engine::RectTransform* rect = GetRect();
    if (rect == nullptr) return;
    transition_.Kill();
    if (immediate) {
        DisableCanvas();
        return;
    }
    SetTouchable(false);
    const float w = UIManager::Width();
    const float h = rect->SizeDelta().y;
    // This tests for Left where the show tests for Right, so that the page keeps its heading: Left
    // comes in from w and goes out to -w.
    const engine::Vec2 end{SlideDirection == Direction::Left ? -w : w, h};
    engine::Ref<UIPageSlide> self(this);
    ReplaceTransition(
        MoveAnchored(engine::TweenSystem::Of(GetScene()), *rect, end, TransitionTime())
            .OnComplete([self] {
                if (self) self->DisableCanvas();
            }));
    if (!HidePage.Empty()) HidePage.Raise();
}

}  // namespace game
