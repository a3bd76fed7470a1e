/*
 * Tests points against a snapshot of widget rectangles; a widget counts only where the masks above
 * it contain the point too.
 */
#include "engine/ui/ui_hit_areas.h"

#include "engine/ui/rect_transform.h"

namespace engine {

bool UiHitAreas::InsideClips(int clip, Vec2 screen) const {
    // Climbs from the innermost mask outwards; -1 ends the chain.
    for (; clip >= 0; clip = clips_[static_cast<std::size_t>(clip)].clip) {
        const Area& mask = clips_[static_cast<std::size_t>(clip)];
        if (!RectTransform::Contains(mask.world, mask.rect, screen)) return false;
    }
    return true;
}

bool UiHitAreas::Covers(Vec2 screen) const {
    for (const Area& a : areas_)
        if (RectTransform::Contains(a.world, a.rect, screen) && InsideClips(a.clip, screen))
            return true;
    return false;
}

}  // namespace engine
