#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_system.h"
#include "engine/input/widget_input.h"
#include "engine/math/math.h"
#include "engine/ui/rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Button;
class Canvas;
class GameObject;
class LayoutController;
class Scene;
class ScrollView;
class Transform;
class UiHitAreas;

// The widget toolkit of one scene: which widget lies under a screen point, and button clicks
// from fingers. Add it with scene.AddSystem<UiSystem>(scene), outside a frame; the input system
// finds it by itself.
//
// A widget catches fingers when it is an enabled Image with raycastTarget or an enabled Button,
// on an active object with a RectTransform whose rectangle holds the point, below an enabled
// canvas, with every canvas group above it blocking raycasts. The topmost such widget is the one
// under the point: root canvases by sort order (higher on top), then hierarchy order inside a
// canvas (children above their parent, later siblings above earlier ones).
//
// A ScrollView catches fingers too, and a RectMask keeps fingers outside its rectangle from the
// widgets below it.
//
// A finger that goes down and up on the same button clicks it; the button is the nearest enabled
// Button at or above the widget under the finger. Clicks happen after the frame's finger-up events.
// A finger that goes down on a scroll view or anything in it and then moves `dragThreshold`
// pixels or more drags that scroll view instead: the press is no longer a click. Of nested scroll
// views the drag goes to the nearest that scrolls along the drag's main direction (else the
// nearest), and to none that another finger drags already.
//
// Once per frame, after the tweens and before drawing, it applies the active layout groups and
// size fitters (UpdateLayout; see LayoutController).
class UiSystem : public SceneSystem, public WidgetInput {
public:
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;

    // How far a finger moves (pixels) before its press becomes a drag.
    float dragThreshold = 10.0f;

    // The topmost widget that catches fingers at the point, or null.
    GameObject* WidgetAt(Vec2 screen) const;
    // Fills `out` with the widgets that catch fingers now, for IsOverWidget asked of many points
    // (the buffers are reused).
    void CollectHitAreas(UiHitAreas& out) const;
    // The button a finger going down at the point would press, or null.
    Button* ButtonAt(Vec2 screen) const;
    // The active root canvases, bottom first: the order they draw in (the list is reused by the
    // next query).
    const std::vector<Canvas*>& RootCanvases() const;

    // WidgetInput
    bool IsOverWidget(Vec2 screen) const override { return WidgetAt(screen) != nullptr; }
    void FingerPressed(int fingerId, Vec2 screen) override;
    void FingerMoved(int fingerId, Vec2 screen) override;
    void FingerReleased(int fingerId, Vec2 screen) override;

    // Keeps the widgets' anchored positions when the screen size changed since the last frame.
    void InputStage() override;
    void EndOfFrameStage() override { UpdateLayout(); }

    // Applies every active layout controller now: size fitters deepest first, then layout groups
    // outermost first. A renderer that draws before this system's end-of-frame stage calls it
    // first; a second call in a frame changes nothing.
    void UpdateLayout();

    struct RoleCache;  // internal: what each component class is to hit testing

private:
    friend class Canvas;
    friend class LayoutController;
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void RegisterLayout(LayoutController& layout);
    void UnregisterLayout(LayoutController& layout);
    Button* ButtonAbove(GameObject* hit) const;
    ScrollView* ScrollViewToDrag(GameObject* hit, Vec2 delta) const;

    // Where a root canvas sits: what lies above it decides its placement, parent rectangle and
    // whether fingers reach it.
    struct RootContext {
        Mat4 parentWorld{1.0f};
        Rect parentRect;
        bool hasParentRect = false;
        bool blocking = true;
    };
    RootContext ContextOf(const Transform& root) const;
    GameObject* HitIn(const Transform& node, const Mat4& parentWorld, const Rect* parentRect,
                      const Vec2& screen, bool blocking) const;
    void CollectIn(const Transform& node, const Mat4& parentWorld, const Rect* parentRect,
                   bool blocking, int clip, UiHitAreas& out) const;

    struct Press {
        int finger;
        Ref<Button> button;
        Ref<GameObject> widget;  // under the finger when it went down
        Ref<ScrollView> dragged;
        Vec2 start;
        bool dragging;
    };
    struct LayoutWork {
        int depth;
        std::size_t order;
        LayoutController* layout;
    };

    Scene& scene_;
    std::vector<Canvas*> canvases_;           // active canvases, in the order they became active
    mutable std::vector<Canvas*> drawOrder_;  // root canvases by sort order, reused per query
    std::vector<Press> presses_;
    std::vector<LayoutController*> layouts_;  // active, in the order they became active
    std::vector<LayoutWork> layoutWork_;      // reused by every layout pass
    Vec2 screenSize_;
    std::uint64_t screenRevision_;
    mutable Rect screenRect_;  // of the query under way
    std::unique_ptr<RoleCache> roles_;
};

}  // namespace engine
