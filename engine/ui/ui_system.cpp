/*
 * Finds the widget under a point and turns finger presses, moves and releases into button clicks
 * and scroll drags; it also runs the layouts and passes on changes of screen size. WidgetAt
 * searches the root canvases from the topmost down through HitIn, and CollectHitAreas makes a
 * similar walk to fill a snapshot. A press keeps its widget and button until release, but once it
 * turns into a drag it gives up the click. The const queries write shared scratch state
 * (drawOrder_, screenRect_, the role cache), so they must not run on several threads at once.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/callback_dispatch.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_controller.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_hit_areas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <utility>

namespace engine {
namespace {
// What one object contributes to hit testing, read in a single pass over its components.
struct NodeInfo {
    // Null when the object has no RectTransform; it then cannot be hit itself, but its children
    // still can.
    const RectTransform* rect = nullptr;
    bool hasCanvas = false;
    // A disabled canvas takes its whole subtree out of hit testing.
    bool canvasOff = false;
    bool catches = false;
    bool clips = false;  // an enabled mask: children only under its rectangle
};

// What a component class is to hit testing. Classes derived from a widget type count as it.
enum class UiRole : unsigned char { None, Rect, Image, Button, Group, Canvas, Scroll, Mask };

// The first match wins, so the order decides for a class that would pass more than one test.
UiRole RoleOf(const Component* c) {
    if (dynamic_cast<const RectTransform*>(c) != nullptr) return UiRole::Rect;
    if (dynamic_cast<const Image*>(c) != nullptr) return UiRole::Image;
    if (dynamic_cast<const Button*>(c) != nullptr) return UiRole::Button;
    if (dynamic_cast<const ScrollView*>(c) != nullptr) return UiRole::Scroll;
    if (dynamic_cast<const RectMask*>(c) != nullptr) return UiRole::Mask;
    if (dynamic_cast<const CanvasGroup*>(c) != nullptr) return UiRole::Group;
    if (dynamic_cast<const Canvas*>(c) != nullptr) return UiRole::Canvas;
    return UiRole::None;
}
}  // namespace

// A hit test looks at every component under the canvases; dynamic_cast on each of them dominated
// its cost, so the role of each class is worked out once. A small table by the class's address
// answers most lookups at once; the list behind it holds every class seen.
struct UiSystem::RoleCache {
    struct Slot {
        const std::type_info* type = nullptr;
        UiRole role = UiRole::None;
    };
    // Classes that share a slot overwrite each other; the loser costs a scan of the list next
    // time, not another round of casts.
    std::array<Slot, 128> slots;
    std::vector<std::pair<const std::type_info*, UiRole>> roles;

    // The key is the object's dynamic class, so a derived widget gets its own entry with the role
    // of its base. The shift drops low address bits that tend to be alike: an address of 0x1230
    // gives 0x123 = 291, and 291 % 128 is slot 35.
    UiRole Of(const Component* c) {
        const std::type_info* type = &typeid(*c);
        Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) % slots.size()];
        if (slot.type == type) return slot.role;
        slot.type = type;
        for (const auto& [t, role] : roles)
            if (t == type) return slot.role = role;
        slot.role = RoleOf(c);
        roles.emplace_back(type, slot.role);
        return slot.role;
    }
};

namespace {
// Updates the caller's `blocking` with the groups on this object. HitIn and CollectIn hold it as a
// by-value parameter, so the change reaches the object and its subtree but not its siblings.
NodeInfo Inspect(const GameObject& o, bool& blocking, UiSystem::RoleCache& cache) {
    NodeInfo info;
    for (const auto& owned : o.Components()) {
        const Component* c = owned.get();
        switch (cache.Of(c)) {
            case UiRole::Rect:
                info.rect = static_cast<const RectTransform*>(c);
                break;
            case UiRole::Image: {
                const auto* image = static_cast<const Image*>(c);
                info.catches =
                    info.catches || (image->raycastTarget && image->IsActiveAndEnabled());
                break;
            }
            case UiRole::Button:
            case UiRole::Scroll:
                info.catches = info.catches || c->IsActiveAndEnabled();
                break;
            case UiRole::Mask:
                info.clips = info.clips || c->IsActiveAndEnabled();
                break;
            case UiRole::Group: {
                const auto* group = static_cast<const CanvasGroup*>(c);
                // A disabled group changes nothing. Under a parent that does not block, a group
                // that blocks raycasts still yields false unless ignoreParentGroups is set, in
                // which case blocking is switched on again for this subtree.
                if (group->Enabled())
                    blocking = (group->ignoreParentGroups || blocking) && group->blocksRaycasts;
                break;
            }
            case UiRole::Canvas:
                info.hasCanvas = true;
                info.canvasOff = info.canvasOff || !c->Enabled();
                break;
            case UiRole::None:
                break;
        }
    }
    return info;
}

// parentWorld * node.LocalMatrix(). Most widgets are neither turned nor scaled: their local
// matrix is a translation, and the product comes to the same sums without building it.
Mat4 WorldOf(const Mat4& parentWorld, const Transform& node) {
    if (node.LocalRotation() != QuatIdentity() || node.LocalScale() != Vec3(1.0f))
        return parentWorld * node.LocalMatrix();
    const Vec3& p = node.LocalPosition();
    Mat4 world = parentWorld;
    // Matrices are stored by column: a translation leaves the first three columns as they are and
    // changes only the fourth.
    world[3] = parentWorld[0] * p.x + parentWorld[1] * p.y + parentWorld[2] * p.z + parentWorld[3];
    return world;
}

// The rectangle is needed before the children are visited, since they are laid out within it.
// Without a parent rectangle the screen stands in for one.
Rect NodeRect(const NodeInfo& info, const Rect* parentRect, const Rect& screenRect) {
    if (info.rect == nullptr) return Rect{};
    if (parentRect == nullptr && info.hasCanvas) return screenRect;  // a screen root covers it
    return info.rect->RectWithin(parentRect != nullptr ? *parentRect : screenRect);
}
}  // namespace

UiSystem::UiSystem(Scene& scene)
    : scene_(scene),
      screenSize_(Screen::Of(scene).Size()),
      screenRevision_(Screen::Of(scene).Revision()),
      roles_(std::make_unique<RoleCache>()) {
    roles_->roles.reserve(64);
    canvases_.reserve(16);
    drawOrder_.reserve(16);
    presses_.reserve(16);
    layouts_.reserve(16);
    layoutWork_.reserve(16);
    // Canvases that became active before this system existed.
    for (GameObject* o : scene.Objects()) {
        for (const auto& c : o->Components()) {
            auto* canvas = dynamic_cast<Canvas*>(c.get());
            if (canvas == nullptr || !canvas->IsActiveAndEnabled()) continue;
            // Set by hand because these canvases were already active and had no system to register
            // with at that time.
            canvas->registeredWith_ = this;
            Register(*canvas);
        }
    }
}

UiSystem::~UiSystem() = default;

// Registering twice has no effect. The list keeps the order of registration, which RootCanvases
// uses to break ties.
void UiSystem::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

// Returns the topmost widget in this subtree that catches the point, or null. `blocking` comes in
// as the state inherited from the groups above and is adjusted for this node by Inspect.
GameObject* UiSystem::HitIn(const Transform& node, const Mat4& parentWorld, const Rect* parentRect,
                            const Vec2& screen, bool blocking) const {
    const GameObject& o = node.Owner();
    if (!o.ActiveInHierarchy() || o.IsDestroying()) return nullptr;
    const NodeInfo info = Inspect(o, blocking, *roles_);
    if (info.canvasOff) return nullptr;

    // World placement and rectangle are carried down the walk instead of being recomputed up
    // the parent chain for every widget.
    const Mat4 world = WorldOf(parentWorld, node);
    const Rect rect = NodeRect(info, parentRect, screenRect_);
    // Below an object without a RectTransform the chain of rectangles breaks, and children are
    // measured against the screen again.
    const Rect* childParent = info.rect != nullptr ? &rect : nullptr;
    const bool inside = info.rect != nullptr && RectTransform::Contains(world, rect, screen);

    // Topmost first: later children draw above earlier ones, and children above their parent.
    // A mask hides its children wherever the point lies outside it.
    if (!info.clips || inside) {
        const auto& children = node.Children();
        for (std::size_t i = children.size(); i-- > 0;)
            if (GameObject* hit = HitIn(*children[i], world, childParent, screen, blocking))
                return hit;
    }
    // Blocking is tested only after the children, because a group further down may ignore its
    // parents and catch the point even though this node does not.
    if (!blocking || !info.catches || !inside) return nullptr;
    return const_cast<GameObject*>(&o);
}

// Returns the shared drawOrder_ buffer, which the next call rebuilds. Sort orders 5, 0, 5 come out
// as 0, first 5, second 5; the last entry is on top, so hit tests read the list backwards.
const std::vector<Canvas*>& UiSystem::RootCanvases() const {
    drawOrder_.clear();
    for (Canvas* c : canvases_) {
        if (!c->IsRootCanvas()) continue;
        // Stable insertion by sort order: equal orders keep the order they became active.
        auto at = std::upper_bound(drawOrder_.begin(), drawOrder_.end(), c->sortOrder,
                                   [](int order, const Canvas* x) { return order < x->sortOrder; });
        drawOrder_.insert(at, c);
    }
    return drawOrder_;
}

// A root canvas may hang below other objects, whose groups, placement and rectangle still affect
// it. The walk starts at the canvas, so they are gathered here; without a parent the defaults
// apply.
UiSystem::RootContext UiSystem::ContextOf(const Transform& root) const {
    RootContext context;
    const Transform* above = root.Parent();
    if (above == nullptr) return context;
    context.blocking = CanvasGroup::BlocksRaycastsOf(above->Owner());
    context.parentWorld = above->LocalToWorld();
    if (const auto* parentWidget = above->Owner().GetComponent<RectTransform>()) {
        context.parentRect = parentWidget->LocalRect();
        context.hasParentRect = true;
    }
    return context;
}

GameObject* UiSystem::WidgetAt(Vec2 screen) const {
    RootCanvases();
    // NodeRect reads this during the walk, so it has to be set before HitIn is called.
    screenRect_ = Rect{Vec2(0.0f), Screen::Of(scene_).Size()};
    for (std::size_t i = drawOrder_.size(); i-- > 0;) {
        const Transform& root = drawOrder_[i]->GetTransform();
        const RootContext c = ContextOf(root);
        if (GameObject* hit = HitIn(root, c.parentWorld, c.hasParentRect ? &c.parentRect : nullptr,
                                    screen, c.blocking))
            return hit;
    }
    return nullptr;
}

// The same walk as HitIn without a point: every widget that would catch one, with the masks
// above it, which HitIn applies as it descends.
void UiSystem::CollectIn(const Transform& node, const Mat4& parentWorld, const Rect* parentRect,
                         bool blocking, int clip, UiHitAreas& out) const {
    const GameObject& o = node.Owner();
    if (!o.ActiveInHierarchy() || o.IsDestroying()) return;
    const NodeInfo info = Inspect(o, blocking, *roles_);
    if (info.canvasOff) return;
    const Mat4 world = WorldOf(parentWorld, node);
    const Rect rect = NodeRect(info, parentRect, screenRect_);
    // Recorded before this node's own mask is added, because a mask limits only its children.
    if (info.rect != nullptr && blocking && info.catches)
        out.areas_.push_back(UiHitAreas::Area{world, rect, clip});
    if (info.clips) {
        if (info.rect == nullptr) return;  // a mask without a rectangle hides all below it
        out.clips_.push_back(UiHitAreas::Area{world, rect, clip});
        // An index stays valid when clips_ grows, where a pointer might not. `clip` is a by-value
        // parameter, so the new mask applies to this subtree and not to siblings.
        clip = static_cast<int>(out.clips_.size()) - 1;
    }
    const Rect* childParent = info.rect != nullptr ? &rect : nullptr;
    for (const Transform* child : node.Children())
        CollectIn(*child, world, childParent, blocking, clip, out);
}

void UiSystem::CollectHitAreas(UiHitAreas& out) const {
    // Clearing keeps the vectors' capacity, so a snapshot that is refilled can reuse its memory.
    out.Clear();
    RootCanvases();
    screenRect_ = Rect{Vec2(0.0f), Screen::Of(scene_).Size()};
    for (const Canvas* canvas : drawOrder_) {
        const Transform& root = canvas->GetTransform();
        const RootContext c = ContextOf(root);
        CollectIn(root, c.parentWorld, c.hasParentRect ? &c.parentRect : nullptr, c.blocking, -1,
                  out);
    }
}

// The search starts at the hit object itself, so touching a picture inside a button finds the
// button. Inactive buttons are passed over and the search goes on upwards.
Button* UiSystem::ButtonAbove(GameObject* hit) const {
    for (const Transform* t = hit != nullptr ? &hit->GetTransform() : nullptr; t != nullptr;
         t = t->Parent()) {
        for (const auto& c : t->Owner().Components()) {
            auto* button = dynamic_cast<Button*>(c.get());
            if (button != nullptr && button->IsActiveAndEnabled()) return button;
        }
    }
    return nullptr;
}

Button* UiSystem::ButtonAt(Vec2 screen) const {
    return ButtonAbove(WidgetAt(screen));
}

// Picks the view by the drag's main direction; a tie counts as vertical. A delta of (12, -5) is
// horizontal, so a vertical list inside a horizontal view leaves the drag to the outer one. Views
// already being dragged are skipped, so a second finger cannot take them over.
ScrollView* UiSystem::ScrollViewToDrag(GameObject* hit, Vec2 delta) const {
    const int axis = std::abs(delta.x) > std::abs(delta.y) ? 0 : 1;
    ScrollView* nearest = nullptr;
    for (const Transform* t = hit != nullptr ? &hit->GetTransform() : nullptr; t != nullptr;
         t = t->Parent()) {
        for (const auto& c : t->Owner().Components()) {
            auto* view = dynamic_cast<ScrollView*>(c.get());
            if (view == nullptr || !view->IsActiveAndEnabled() || view->Dragging()) continue;
            if (axis == 0 ? view->horizontal : view->vertical) return view;
            // If no view scrolls along the drag's axis, the innermost candidate takes it.
            if (nearest == nullptr) nearest = view;
        }
    }
    return nearest;
}

void UiSystem::FingerPressed(int fingerId, Vec2 screen) {
    GameObject* hit = WidgetAt(screen);
    const Press press{fingerId, ButtonAbove(hit), hit, nullptr, screen, false};
    for (Press& p : presses_) {
        if (p.finger == fingerId) {
            // A finger id pressed again without a release first ends its old drag, or that view
            // would stay in the dragging state.
            if (p.dragging && p.dragged) p.dragged->EndDrag();
            p = press;
            return;
        }
    }
    presses_.push_back(press);
}

void UiSystem::FingerMoved(int fingerId, Vec2 screen) {
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [&](const Press& p) { return p.finger == fingerId; });
    if (it == presses_.end()) return;
    Press& p = *it;
    if (p.dragging) {
        ScrollView* view = p.dragged.Get();
        // The view may have gone or been switched off in the middle of the drag. The finger still
        // counts as dragging, so it neither clicks nor picks up another view.
        if (view != nullptr && view->Dragging()) view->Drag(screen);
        return;
    }
    const Vec2 delta = screen - p.start;
    if (glm::length(delta) < dragThreshold) return;
    ScrollView* view = ScrollViewToDrag(p.widget.Get(), delta);
    // With nothing to scroll the press keeps its button, so it can still click however far it
    // moves, provided it is released over that button.
    if (view == nullptr) return;
    // From here on the finger scrolls; the press under it no longer clicks.
    p.dragging = true;
    p.dragged = view;
    p.button.Reset();
    // The drag begins at the point of the press, so the distance covered before the threshold is
    // not lost: the Drag that follows applies it at once.
    view->BeginDrag(p.start);
    view->Drag(screen);
}

void UiSystem::FingerReleased(int fingerId, Vec2 screen) {
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [&](const Press& p) { return p.finger == fingerId; });
    if (it == presses_.end()) return;
    // Button and view are read out first because erasing invalidates the iterator. The entry is
    // gone before EndDrag and Click run, so nothing below depends on presses_.
    Button* pressed = it->button.Get();
    ScrollView* dragged = it->dragging ? it->dragged.Get() : nullptr;
    presses_.erase(it);
    if (dragged != nullptr) dragged->EndDrag();
    // A second hit test makes sure the finger comes up over the same button; sliding off before
    // the release cancels the click. After a drag the button was already reset, so no click
    // follows.
    if (pressed != nullptr && ButtonAt(screen) == pressed) pressed->Click();
}

void UiSystem::RegisterLayout(LayoutController& layout) {
    if (std::find(layouts_.begin(), layouts_.end(), &layout) == layouts_.end())
        layouts_.push_back(&layout);
}

void UiSystem::UnregisterLayout(LayoutController& layout) {
    layouts_.erase(std::remove(layouts_.begin(), layouts_.end(), &layout), layouts_.end());
}

void UiSystem::UpdateLayout() {
    layoutWork_.clear();
    for (std::size_t i = 0; i < layouts_.size(); ++i) {
        // Depth is the number of ancestors: 0 for a root object, 1 for its child.
        int depth = 0;
        for (const Transform* t = layouts_[i]->GetTransform().Parent(); t != nullptr;
             t = t->Parent())
            ++depth;
        layoutWork_.push_back(LayoutWork{depth, i, layouts_[i]});
    }
    // std::sort is not stable, so the index breaks ties and layouts of equal depth keep their
    // registration order.
    std::sort(layoutWork_.begin(), layoutWork_.end(), [](const LayoutWork& a, const LayoutWork& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    // Sizes bottom-up, so a fitter sees the sizes of the fitters below it; then placement
    // top-down, so a group places children whose parents have placed them.
    for (std::size_t i = layoutWork_.size(); i-- > 0;) {
        LayoutController* layout = layoutWork_[i].layout;
        if (!layout->PlacesChildren())
            CallbackDispatch::Guard("layout", [&] { layout->ApplyLayout(); });
    }
    for (const LayoutWork& work : layoutWork_) {
        LayoutController* layout = work.layout;
        if (layout->PlacesChildren())
            CallbackDispatch::Guard("layout", [&] { layout->ApplyLayout(); });
    }
}

// Passes a change of the screen on to the canvases' widgets, and does nothing while size and
// revision stay the same. The old size is kept aside before it is overwritten, since
// FollowScreenResize is given it.
void UiSystem::InputStage() {
    const Screen& screen = Screen::Of(scene_);
    if (screen.Revision() == screenRevision_ && screen.Size() == screenSize_) return;
    const Vec2 old = screenSize_;
    screenSize_ = screen.Size();
    screenRevision_ = screen.Revision();
    for (Canvas* c : canvases_)
        if (RectTransform* rt = c->GetComponent<RectTransform>()) rt->FollowScreenResize(old);
}

}  // namespace engine
