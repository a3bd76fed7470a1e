#pragma once

#include "engine/core/ref.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"

namespace engine {

// The alpha of a canvas group from its value when the tween begins to `endAlpha`. The tween is
// killed with the group's object.
inline Tween FadeGroup(TweenSystem& tweens, CanvasGroup& group, float endAlpha, float duration) {
    Ref<CanvasGroup> ref(&group);
    return tweens
        .To([ref] { return ref ? ref->alpha : 0.0f; },
            [ref](float a) {
                if (ref) ref->alpha = a;
            },
            endAlpha, duration)
        .SetTarget(Ref<Tracked>(&group));
}

}  // namespace engine
