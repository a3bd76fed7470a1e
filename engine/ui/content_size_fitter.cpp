/*
 * Adjusts the size offset of its own widget until the widget is as long as its content asks, on
 * each constrained axis.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/core/game_object.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace engine {

ContentSizeFitter::~ContentSizeFitter() = default;

void ContentSizeFitter::ApplyLayout() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (rt == nullptr) return;
    const FitMode modes[2] = {horizontalFit, verticalFit};
    Vec2 delta = rt->SizeDelta();
    bool changed = false;
    for (int a = 0; a < 2; ++a) {
        if (modes[a] == FitMode::Unconstrained) continue;
        const LayoutSizes s = LayoutSizesOf(*rt, a);
        const float wanted = modes[a] == FitMode::MinSize ? s.min : s.preferred;
        const float span = rt->AnchorMax()[a] - rt->AnchorMin()[a];
        // The anchors already supply part of the length and the offset the rest: 300 wanted in a
        // 400 parent with anchors 0 to 0.5 gives 100.
        const float d = wanted - rt->ParentRect().size[a] * span;
        if (std::fabs(delta[a] - d) > 1e-4f) {
            delta[a] = d;
            changed = true;
        }
    }
    if (changed) rt->SetSizeDelta(delta);
}

}  // namespace engine
