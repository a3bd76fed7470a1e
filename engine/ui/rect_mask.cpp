/*
 * Finds the part of the screen left to a widget by climbing its parent chain and intersecting the
 * screen rectangles of the active, enabled masks met on the way.
 */
#include "engine/ui/rect_mask.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
// The clip from the masks on `from` and its ancestors.
std::optional<Rect> ClipFrom(const Transform* from) {
    std::optional<Rect> clip;
    for (const Transform* t = from; t != nullptr; t = t->Parent()) {
        const GameObject& o = t->Owner();
        const RectMask* mask = o.GetComponent<RectMask>();
        const RectTransform* rect = o.GetComponent<RectTransform>();
        if (mask == nullptr || !mask->IsActiveAndEnabled() || rect == nullptr) continue;
        const Rect r = rect->ScreenRect();
        // An empty clip means no mask was met. A zero-size one means the masks share no area, and
        // it stays zero-size through further intersections.
        clip = clip ? clip->Intersect(r) : r;
    }
    return clip;
}
}  // namespace

RectMask::~RectMask() = default;

Rect RectMask::ScreenClipRect() const {
    const RectTransform* rect = GetComponent<RectTransform>();
    const Rect own = rect != nullptr ? rect->ScreenRect() : Rect{};
    // The climb starts at the parent because this rectangle is added separately, even while this
    // mask is disabled.
    const std::optional<Rect> outer = ClipFrom(GetTransform().Parent());
    return outer ? outer->Intersect(own) : own;
}

std::optional<Rect> RectMask::ClipRectFor(const GameObject& object) {
    return ClipFrom(object.GetTransform().Parent());
}

}  // namespace engine
