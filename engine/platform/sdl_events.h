#pragma once

#include "engine/math/math.h"

#include <array>
#include <cstdint>

union SDL_Event;

namespace engine {

class ScriptedInput;

// Turns SDL's events into the game's input: the left mouse button is finger 0, each touch a
// finger of its own (1 and up, numbers reused once lifted), keys are keys. Positions become
// interface pixels: origin bottom-left, y up, scaled from the window to the scene's screen.
class SdlEvents {
public:
    struct Frame {
        bool quit = false;          // the window was closed
        bool resized = false;       // the drawable size changed (see the window's PixelSize)
        bool focusChanged = false;  // `focused` says which way
        bool focused = true;
        bool muteToggled = false;  // the M key
    };

    // `input`: where fingers and keys go. `windowSize` in window points; `interfaceSize` in the
    // scene's screen pixels.
    explicit SdlEvents(ScriptedInput& input) : input_(input) {}
    void SetSizes(Vec2 windowSize, Vec2 interfaceSize) {
        windowSize_ = windowSize;
        interfaceSize_ = interfaceSize;
    }

    // Takes every pending SDL event.
    Frame Pump();
    // One event (for tests that push their own).
    void Handle(const SDL_Event& event, Frame& frame);

    // Fingers held now (mouse and touches).
    int HeldCount() const;

private:
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromTouch(float x, float y) const;  // SDL touch positions are 0..1 of the window
    int TouchFinger(std::int64_t touch, std::int64_t finger, bool allocate);

    ScriptedInput& input_;
    Vec2 windowSize_{1.0f};
    Vec2 interfaceSize_{1.0f};
    bool mouseDown_ = false;
    struct Touch {
        std::int64_t device = 0;
        std::int64_t id = 0;
        bool used = false;
    };
    std::array<Touch, 9> touches_{};  // fingers 1..9
};

}  // namespace engine
