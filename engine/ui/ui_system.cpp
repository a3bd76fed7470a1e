#include "engine/ui/ui_system.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace engine {
namespace {
// What one object contributes to hit testing, read in a single pass over its components.
struct NodeInfo {
    const RectTransform* rect = nullptr;
    bool hasCanvas = false;
    bool canvasOff = false;
    bool catches = false;
};

// What a component class is to hit testing. Classes derived from a widget type count as it.
enum class UiRole : unsigned char { None, Rect, Image, Button, Group, Canvas };

UiRole RoleOf(const Component* c) {
    if (dynamic_cast<const RectTransform*>(c) != nullptr) return UiRole::Rect;
    if (dynamic_cast<const Image*>(c) != nullptr) return UiRole::Image;
    if (dynamic_cast<const Button*>(c) != nullptr) return UiRole::Button;
    if (dynamic_cast<const CanvasGroup*>(c) != nullptr) return UiRole::Group;
    if (dynamic_cast<const Canvas*>(c) != nullptr) return UiRole::Canvas;
    return UiRole::None;
}
}  // namespace

// A hit test looks at every component under the canvases; dynamic_cast on each of them dominated
// its cost, so the role of each class is worked out once.
struct UiSystem::RoleCache {
    std::vector<std::pair<const std::type_info*, UiRole>> roles;

    UiRole Of(const Component* c) {
        const std::type_info* type = &typeid(*c);
        for (const auto& [t, role] : roles)
            if (t == type) return role;
        const UiRole role = RoleOf(c);
        roles.emplace_back(type, role);
        return role;
    }
};

namespace {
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
                info.catches = info.catches || (image->raycastTarget && image->IsActiveAndEnabled());
                break;
            }
            case UiRole::Button:
                info.catches = info.catches || c->IsActiveAndEnabled();
                break;
            case UiRole::Group: {
                const auto* group = static_cast<const CanvasGroup*>(c);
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
    // Canvases that became active before this system existed.
    for (GameObject* o : scene.Objects()) {
        for (const auto& c : o->Components()) {
            auto* canvas = dynamic_cast<Canvas*>(c.get());
            if (canvas == nullptr || !canvas->IsActiveAndEnabled()) continue;
            canvas->registeredWith_ = this;
            Register(*canvas);
        }
    }
}

UiSystem::~UiSystem() = default;

void UiSystem::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

GameObject* UiSystem::HitIn(const Transform& node, const Mat4& parentWorld, const Rect* parentRect,
                            const Vec2& screen, bool blocking) const {
    const GameObject& o = node.Owner();
    if (!o.ActiveInHierarchy() || o.IsDestroying()) return nullptr;
    const NodeInfo info = Inspect(o, blocking, *roles_);
    if (info.canvasOff) return nullptr;

    // World placement and rectangle are carried down the walk instead of being recomputed up
    // the parent chain for every widget.
    const Mat4 world = parentWorld * node.LocalMatrix();
    Rect rect;
    if (info.rect != nullptr) {
        if (parentRect == nullptr && info.hasCanvas)
            rect = screenRect_;  // a screen root covers the screen
        else
            rect = info.rect->RectWithin(parentRect != nullptr ? *parentRect : screenRect_);
    }
    const Rect* childParent = info.rect != nullptr ? &rect : nullptr;

    // Topmost first: later children draw above earlier ones, and children above their parent.
    const auto& children = node.Children();
    for (std::size_t i = children.size(); i-- > 0;)
        if (GameObject* hit = HitIn(*children[i], world, childParent, screen, blocking)) return hit;
    if (!blocking || !info.catches || info.rect == nullptr) return nullptr;
    if (!RectTransform::Contains(world, rect, screen)) return nullptr;
    return const_cast<GameObject*>(&o);
}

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

GameObject* UiSystem::WidgetAt(Vec2 screen) const {
    RootCanvases();
    screenRect_ = Rect{Vec2(0.0f), Screen::Of(scene_).Size()};
    for (std::size_t i = drawOrder_.size(); i-- > 0;) {
        const Transform& root = drawOrder_[i]->GetTransform();
        const Transform* above = root.Parent();
        bool blocking = true;
        Mat4 parentWorld(1.0f);
        Rect parentRect;
        const RectTransform* parentWidget = nullptr;
        if (above != nullptr) {
            blocking = CanvasGroup::BlocksRaycastsOf(above->Owner());
            parentWorld = above->LocalToWorld();
            parentWidget = above->Owner().GetComponent<RectTransform>();
            if (parentWidget != nullptr) parentRect = parentWidget->LocalRect();
        }
        const Rect* parentRectPtr = parentWidget != nullptr ? &parentRect : nullptr;
        if (GameObject* hit = HitIn(root, parentWorld, parentRectPtr, screen, blocking)) return hit;
    }
    return nullptr;
}

Button* UiSystem::ButtonAt(Vec2 screen) const {
    GameObject* hit = WidgetAt(screen);
    for (const Transform* t = hit != nullptr ? &hit->GetTransform() : nullptr; t != nullptr;
         t = t->Parent()) {
        for (const auto& c : t->Owner().Components()) {
            auto* button = dynamic_cast<Button*>(c.get());
            if (button != nullptr && button->IsActiveAndEnabled()) return button;
        }
    }
    return nullptr;
}

void UiSystem::FingerPressed(int fingerId, Vec2 screen) {
    Button* button = ButtonAt(screen);
    for (Press& p : presses_) {
        if (p.finger == fingerId) {
            p.button = button;
            return;
        }
    }
    presses_.push_back(Press{fingerId, button});
}

void UiSystem::FingerReleased(int fingerId, Vec2 screen) {
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [&](const Press& p) { return p.finger == fingerId; });
    if (it == presses_.end()) return;
    Button* pressed = it->button.Get();
    presses_.erase(it);
    if (pressed != nullptr && ButtonAt(screen) == pressed) pressed->Click();
}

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
