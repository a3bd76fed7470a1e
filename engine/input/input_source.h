#pragma once

#include "engine/input/key.h"
#include "engine/math/math.h"

namespace engine {

// What a source may report to the input system while it is polled. Screen positions are pixels
// with the origin at the bottom-left corner of the screen and y up.
class InputSink {
public:
    // A finger touches the screen. Answers false when that finger already lifted in this frame:
    // the source keeps the press (and what follows it) for the next frame.
    virtual bool Press(int fingerId, Vec2 screen) = 0;
    virtual void Move(int fingerId, Vec2 screen) = 0;
    // The finger lifts where it was last reported.
    virtual void Release(int fingerId) = 0;
    // Answers false when the key was already released in this frame (keep it for the next one).
    virtual bool PressKey(Key key) = 0;
    virtual void ReleaseKey(Key key) = 0;
    // The pointer moves without a button held (a mouse hovering); fingers are untouched.
    virtual void HoverPointer(Vec2 screen) = 0;

protected:
    ~InputSink() = default;
};

// Supplies raw input once per frame: a window's mouse and keyboard (the mouse is finger 0), the
// scripted source of tests, a bot.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Called at the input stage of every frame; reports what happened since the last call.
    virtual void Poll(InputSink& sink) = 0;
};

}  // namespace engine
