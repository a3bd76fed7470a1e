/*
 * Answers what a widget asks of a layout on one axis, starting from its active layout group or
 * present size and letting an active LayoutElement replace single values.
 */
#include "engine/ui/layout_element.h"

#include "engine/core/game_object.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace engine {

LayoutElement::~LayoutElement() = default;

LayoutSizes LayoutSizesOf(const RectTransform& widget, int axis) {
    LayoutSizes sizes;
    LayoutGroup* group = widget.GetComponent<LayoutGroup>();
    if (group != nullptr && group->IsActiveAndEnabled())
        sizes = group->SizesAlong(axis);
    else
        sizes.preferred = widget.Size()[axis];
    const LayoutElement* e = widget.GetComponent<LayoutElement>();
    if (e != nullptr && e->IsActiveAndEnabled()) {
        const float min = axis == 0 ? e->minWidth : e->minHeight;
        const float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
        const float flexible = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (min >= 0.0f) sizes.min = min;
        if (preferred >= 0.0f) sizes.preferred = preferred;
        if (flexible >= 0.0f) sizes.flexible = flexible;
    }
    // Done after the overrides, so a minimum of 80 on a widget 50 long gives 80 for both. Linear
    // groups rely on this order when they shrink children from preferred towards minimum.
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

}  // namespace engine
