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

namespace engine {
namespace {
// What one object contributes to hit testing, read in a single pass over its components.
struct NodeInfo {
    const RectTransform* rect = nullptr;
    bool hasCanvas = false;
    bool canvasOff = false;
    bool catches = false;
};

template <typename T>
const T* Exactly(const Component* c, const std::type_info& type) {
    return &type == &typeid(T) ? static_cast<const T*>(c) : nullptr;
}

// Comparing type identities first keeps the common case (the engine's own widget components)
// away from dynamic_cast, which dominates the cost of a hit test otherwise; anything else may
// still derive from a widget type and takes the slow path.
template <typename T>
const T* As(const Component* c, const std::type_info& type, bool exactOnly) {
    if (const T* t = Exactly<T>(c, type)) return t;
    return exactOnly ? nullptr : dynamic_cast<const T*>(c);
}

void Apply(const Component* c, const std::type_info& type, bool exactOnly, NodeInfo& info,
           bool& blocking, bool& matched) {
    if (const auto* rt = As<RectTransform>(c, type, exactOnly)) {
        info.rect = rt;
    } else if (const auto* image = As<Image>(c, type, exactOnly)) {
        info.catches = info.catches || (image->raycastTarget && image->IsActiveAndEnabled());
    } else if (const auto* button = As<Button>(c, type, exactOnly)) {
        info.catches = info.catches || button->IsActiveAndEnabled();
    } else if (const auto* group = As<CanvasGroup>(c, type, exactOnly)) {
        if (group->Enabled())
            blocking = (group->ignoreParentGroups || blocking) && group->blocksRaycasts;
    } else if (const auto* canvas = As<Canvas>(c, type, exactOnly)) {
        info.hasCanvas = true;
        info.canvasOff = info.canvasOff || !canvas->Enabled();
    } else {
        matched = false;
        return;
    }
    matched = true;
}

NodeInfo Inspect(const GameObject& o, bool& blocking) {
    NodeInfo info;
    for (const auto& owned : o.Components()) {
        const Component* c = owned.get();
        const std::type_info& type = typeid(*c);
        bool matched = false;
        Apply(c, type, true, info, blocking, matched);
        if (!matched) Apply(c, type, false, info, blocking, matched);
    }
    return info;
}
}  // namespace

UiSystem::UiSystem(Scene& scene)
    : scene_(scene),
      screenSize_(Screen::Of(scene).Size()),
      screenRevision_(Screen::Of(scene).Revision()) {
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
    const NodeInfo info = Inspect(o, blocking);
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

GameObject* UiSystem::WidgetAt(Vec2 screen) const {
    drawOrder_.clear();
    for (Canvas* c : canvases_) {
        if (!c->IsRootCanvas()) continue;
        // Stable insertion by sort order: equal orders keep the order they became active.
        auto at = std::upper_bound(drawOrder_.begin(), drawOrder_.end(), c->sortOrder,
                                   [](int order, const Canvas* x) { return order < x->sortOrder; });
        drawOrder_.insert(at, c);
    }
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
