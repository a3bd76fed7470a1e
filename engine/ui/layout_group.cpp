/*
 * Collects the children a layout pass works on and writes their positions and sizes.
 * LayoutChildren must run first in a pass, because it stores the rectangle that SetChildAlong
 * places against; its next call refills the same list.
 */
#include "engine/ui/layout_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace engine {

LayoutGroup::~LayoutGroup() = default;

const std::vector<RectTransform*>& LayoutGroup::LayoutChildren() {
    children_.clear();
    const RectTransform* own = GetComponent<RectTransform>();
    room_ = own != nullptr ? own->LocalRect() : Rect{};
    for (Transform* child : GetTransform().Children()) {
        GameObject& o = child->Owner();
        if (!o.ActiveInHierarchy() || o.IsDestroying()) continue;
        RectTransform* rt = o.GetComponent<RectTransform>();
        if (rt == nullptr) continue;
        const LayoutElement* e = o.GetComponent<LayoutElement>();
        if (e != nullptr && e->IsActiveAndEnabled() && e->ignoreLayout) continue;
        children_.push_back(rt);
    }
    return children_;
}

Vec2 LayoutGroup::OwnSize() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt != nullptr ? rt->Size() : Vec2(0.0f);
}

float LayoutGroup::AlignmentAlong(int axis) const {
    // The values run three to a row, so the remainder is the column and the quotient the row:
    // MiddleRight is 5, giving 1 across and 0.5 down.
    const int a = static_cast<int>(childAlignment);
    return 0.5f * static_cast<float>(axis == 0 ? a % 3 : a / 3);
}

void LayoutGroup::SetChildAlong(RectTransform& child, int axis, float position, float size,
                                bool resize) {
    if (GetComponent<RectTransform>() == nullptr) return;
    // The child's parent rectangle is the room: its size is worked out from that directly
    // rather than up the chain of parents.
    const Rect& room = room_;
    if (resize) {
        Vec2 delta = child.SizeDelta();
        const float span = child.AnchorMax()[axis] - child.AnchorMin()[axis];
        const float wanted = size - room.size[axis] * span;
        if (std::fabs(delta[axis] - wanted) > 1e-4f) {
            delta[axis] = wanted;
            child.SetSizeDelta(delta);
        }
    }
    // Read after the resize, since the pivot's distance from the edge depends on the new length.
    const float length = child.RectWithin(room).size[axis];
    const float pivot = child.Pivot()[axis];
    // Vertical positions count down from the top while coordinates grow upwards: top 100, position
    // 10, length 20 and pivot 0.5 give 80.
    const float at = axis == 0 ? room.min.x + position + length * pivot
                               : room.Max().y - position - length * (1.0f - pivot);
    Transform& t = child.GetTransform();
    Vec3 local = t.LocalPosition();
    if (local[axis] != at) {
        local[axis] = at;
        t.SetLocalPosition(local);
    }
}

}  // namespace engine
