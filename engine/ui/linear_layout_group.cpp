/*
 * Lays children out in a row or a column with the same code, the main axis being an index.
 * SizesAlong adds up what the children ask along that axis and takes the largest across it.
 * ApplyLayout compares the sum with the room, places the children one after another, then goes
 * over them again for the cross axis. Both get their figures from ChildSizes, so measuring and
 * placing agree.
 */
#include "engine/ui/linear_layout_group.h"

#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cstddef>

namespace engine {

LinearLayoutGroup::~LinearLayoutGroup() = default;
HorizontalLayoutGroup::~HorizontalLayoutGroup() = default;
VerticalLayoutGroup::~VerticalLayoutGroup() = default;

LayoutSizes LinearLayoutGroup::ChildSizes(const RectTransform& child, int axis) const {
    LayoutSizes s;
    if (Controls(axis)) {
        s = LayoutSizesOf(child, axis);
    } else {
        // A child the group does not size cannot shrink, so its present length serves as both
        // minimum and preferred.
        s.min = s.preferred = child.Size()[axis];
    }
    if (Expands(axis)) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutSizes LinearLayoutGroup::SizesAlong(int axis) {
    const auto& children = LayoutChildren();
    LayoutSizes total;
    for (const RectTransform* child : children) {
        const LayoutSizes s = ChildSizes(*child, axis);
        if (axis == mainAxis_) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    if (axis == mainAxis_ && children.size() > 1) {
        const float gaps = spacing * static_cast<float>(children.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    total.min += PaddingTotal(axis);
    total.preferred += PaddingTotal(axis);
    return total;
}

void LinearLayoutGroup::ApplyLayout() {
    // SizesAlong below refills this same list, so the reference then shows the refilled contents.
    const auto& children = LayoutChildren();
    const std::size_t n = children.size();
    if (n == 0) return;
    const Vec2 own = Room().size;
    const int main = mainAxis_;
    const int cross = 1 - main;

    // Along the row or column: preferred sizes when they fit, shrunk towards the minimums when
    // they do not, the room left over shared by flexibility.
    const LayoutSizes total = SizesAlong(main);
    const float room = own[main];
    float towardsPreferred = 1.0f;
    float perFlexible = 0.0f;
    float unused = 0.0f;
    if (room < total.preferred) {
        const float span = total.preferred - total.min;
        // Padding and gaps are in both totals and cancel out in the span. A minimum of 100,
        // preferred 200 and room 150 give 0.5, putting each child halfway between its two sizes;
        // below the minimum the factor stays 0 and the children run past the room.
        towardsPreferred = span > 0.0f ? std::clamp((room - total.min) / span, 0.0f, 1.0f) : 0.0f;
    } else if (total.flexible > 0.0f) {
        // With 60 left over and shares of 1 and 2, this is 20, so the slots grow by 20 and 40.
        perFlexible = (room - total.preferred) / total.flexible;
    } else {
        unused = room - total.preferred;
    }
    const float align = AlignmentAlong(main);
    float position = PaddingStart(main) + unused * align;
    for (std::size_t k = 0; k < n; ++k) {
        RectTransform& child = *children[reverseArrangement ? n - 1 - k : k];
        const LayoutSizes s = ChildSizes(child, main);
        const float slot =
            s.min + (s.preferred - s.min) * towardsPreferred + s.flexible * perFlexible;
        if (Controls(main)) {
            SetChildAlong(child, main, position, slot, true);
        } else {
            const float length = child.Size()[main];
            // The child keeps its length and is aligned within its slot: 50 long in a slot of 80,
            // centred, it starts 15 in.
            SetChildAlong(child, main, position + (slot - length) * align, length, false);
        }
        position += slot + spacing;
    }

    // Across it: the room for flexible children, the preferred size at most for the others.
    const float across = own[cross] - PaddingTotal(cross);
    const float alignAcross = AlignmentAlong(cross);
    for (RectTransform* child : children) {
        float size = child->Size()[cross];
        if (Controls(cross)) {
            const LayoutSizes s = ChildSizes(*child, cross);
            // The minimum wins over the room in both cases, so a child may stick out across the
            // group.
            size = s.flexible > 0.0f ? std::max(across, s.min)
                                     : std::max(s.min, std::min(across, s.preferred));
        }
        SetChildAlong(*child, cross, PaddingStart(cross) + (across - size) * alignAcross, size,
                      Controls(cross));
    }
}

}  // namespace engine
