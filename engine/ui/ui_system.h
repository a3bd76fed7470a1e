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
class Scene;
class Transform;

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
// A finger that goes down and up on the same button clicks it; the button is the nearest enabled
// Button at or above the widget under the finger. Clicks happen after the frame's finger-up events.
class UiSystem : public SceneSystem, public WidgetInput {
public:
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;

    // The topmost widget that catches fingers at the point, or null.
    GameObject* WidgetAt(Vec2 screen) const;
    // The button a finger going down at the point would press, or null.
    Button* ButtonAt(Vec2 screen) const;
    // The active root canvases, bottom first: the order they draw in (the list is reused by the
    // next query).
    const std::vector<Canvas*>& RootCanvases() const;

    // WidgetInput
    bool IsOverWidget(Vec2 screen) const override { return WidgetAt(screen) != nullptr; }
    void FingerPressed(int fingerId, Vec2 screen) override;
    void FingerReleased(int fingerId, Vec2 screen) override;

    // Keeps the widgets' anchored positions when the screen size changed since the last frame.
    void InputStage() override;

    struct RoleCache;  // internal: what each component class is to hit testing

private:
    friend class Canvas;
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    GameObject* HitIn(const Transform& node, const Mat4& parentWorld, const Rect* parentRect,
                      const Vec2& screen, bool blocking) const;

    struct Press {
        int finger;
        Ref<Button> button;
    };

    Scene& scene_;
    std::vector<Canvas*> canvases_;           // active canvases, in the order they became active
    mutable std::vector<Canvas*> drawOrder_;  // root canvases by sort order, reused per query
    std::vector<Press> presses_;
    Vec2 screenSize_;
    std::uint64_t screenRevision_;
    mutable Rect screenRect_;  // of the query under way
    std::unique_ptr<RoleCache> roles_;
};

}  // namespace engine
