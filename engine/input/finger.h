#pragma once

#include "engine/math/math.h"

namespace engine {

class Camera;
class InputSystem;

// One finger on the screen, from the frame it goes down to the frame it goes up. Screen positions
// are pixels with the origin at the bottom-left corner and y up.
//
// The input system owns its fingers and reuses them: hold on to one only while it is on the
// screen (until its finger-up event), and compare fingers by address or by Index.
class Finger {
public:
    // The identity the input source gave the finger (the mouse is finger 0).
    int Index() const { return index_; }

    bool WentDown() const { return wentDown_; }  // went down in this frame
    bool WentUp() const { return wentUp_; }      // went up in this frame
    // Still touching (false in the frame it went up).
    bool IsHeld() const { return !wentUp_; }

    Vec2 StartScreenPosition() const { return start_; }
    Vec2 ScreenPosition() const { return position_; }
    // Where the finger was at the previous frame's input stage (its start in the frame it went
    // down).
    Vec2 LastScreenPosition() const { return last_; }
    Vec2 ScreenDelta() const { return position_ - last_; }

    // Whether a widget that catches fingers was under the finger when it went down.
    bool StartedOverWidget() const { return startedOverWidget_; }
    // Whether such a widget is under the finger now (asked of the widgets at every call).
    bool IsOverWidget() const;

    // The ray from `camera` through the finger's current screen position.
    Ray GetRay(const Camera& camera) const;

private:
    friend class InputSystem;

    const InputSystem* system_ = nullptr;
    int index_ = 0;
    Vec2 start_{0.0f};
    Vec2 position_{0.0f};
    Vec2 last_{0.0f};
    bool inUse_ = false;
    bool wentDown_ = false;
    bool wentUp_ = false;
    bool startedOverWidget_ = false;
};

}  // namespace engine
