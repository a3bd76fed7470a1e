/*
 * Fades a page by tweening its canvas group's alpha, with touches off while it moves. Both
 * directions kill the running transition, then either jump to the end state or build a tween and
 * hand it to ReplaceTransition. The canvas is enabled before a fade-in and disabled only after a
 * fade-out completes, so the page stays drawn throughout.
 */
#include "game/ui/ui_page_fade.h"

#include "engine/core/component.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/widget_tweens.h"
#include "game/utilities/ui.h"

namespace game {

void UIPageFade::ShowImplementation(bool immediate) {
    engine::CanvasGroup* group = GetCanvasGroup();
    if (group == nullptr) return;
    // Killed here as well as in ReplaceTransition, because the immediate path returns before
    // reaching that call and an old fade would go on changing the alpha.
    transition_.Kill();
    EnableCanvas();
    if (immediate) {
        UI::SetValue(*group, true);
        return;
    }
    SetTouchable(false);
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetScene());
    engine::Ref<UIPageFade> self(this);
    engine::Sequence sequence = tweens.Sequence();
    sequence.AppendInterval(delayBeforeShowing)
        .Append(engine::FadeGroup(tweens, *group, 1.0f, TransitionTime())
                    .SetEase(engine::Ease::InOutQuad))
        .AppendInterval(clickableAfter)
        .AppendCallback([self] {
            if (self) self->SetTouchable(true);
        })
        .SetEase(engine::Ease::Linear);
    ReplaceTransition(sequence);
}

void UIPageFade::HideImplementation(bool immediate) {
    engine::CanvasGroup* group = GetCanvasGroup();
    if (group == nullptr) return;
    transition_.Kill();
    if (immediate) {
        UI::SetValue(*group, false);
        DisableCanvas();
        return;
    }
    SetTouchable(false);
    engine::Ref<UIPageFade> self(this);
    ReplaceTransition(
        engine::FadeGroup(engine::TweenSystem::Of(GetScene()), *group, 0.0f, TransitionTime())
            .SetEase(engine::Ease::InOutQuad)
            .OnComplete([self] {
                if (self) self->DisableCanvas();
            }));
}

}  // namespace game
