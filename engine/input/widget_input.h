#pragma once

#include "engine/math/math.h"

namespace engine {

// What the input system asks of the widget toolkit of its scene (the scene system implementing
// this interface, found with Scene::GetSystem). Keeps input independent of the widget code.
class WidgetInput {
public:
    virtual ~WidgetInput() = default;
    // A widget that catches fingers lies under the screen point.
    virtual bool IsOverWidget(Vec2 screen) const = 0;
    // A finger went down at the point (before the finger-down events of the frame).
    virtual void FingerPressed(int fingerId, Vec2 screen) = 0;
    // A finger on the screen is at the point (every frame it is on the screen, after the
    // finger-up events and before the releases); lets widgets follow drags.
    virtual void FingerMoved(int /*fingerId*/, Vec2 /*screen*/) {}
    // A finger went up at the point (after the finger-up events of the frame).
    virtual void FingerReleased(int fingerId, Vec2 screen) = 0;
};

}  // namespace engine
