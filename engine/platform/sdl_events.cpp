/*
 * Drains SDL's event queue on each Pump, passing mouse, touch and key events on to input_ and
 * gathering quit, resize, focus and mute news in the returned Frame. The mouse is pointer 0, and
 * touches are numbered from 1 by their slot in touches_. Both kinds of position are first mapped
 * to interface units with y running up. mouseDown_ and the slots outlive a Pump, so a press and
 * its release may arrive in different frames.
 */
#include "engine/platform/sdl_events.h"

#include "engine/input/scripted_input.h"

#include <SDL2/SDL.h>

#include <optional>

namespace engine {
namespace {
std::optional<Key> KeyOf(SDL_Keycode code) {
    // SDL's letter keycodes are consecutive, so the offset carries over: SDLK_c is 2 past SDLK_a
    // and gives Key::A + 2. This needs the letters in Key to be consecutive too, and likewise the
    // digits below.
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    switch (code) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Escape;  // a phone's back button
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        default:
            return std::nullopt;
    }
}
}  // namespace

Vec2 SdlEvents::FromWindow(float x, float y) const {
    // The middle of the pixel, flipped so that y runs up.
    const Vec2 scale = interfaceSize_ / windowSize_;
    // With a window 100 high and an interface 200 high, the top row y = 0 gives 99.5 * 2 = 199 and
    // the bottom row y = 99 gives 0.5 * 2 = 1.
    return {(x + 0.5f) * scale.x, (windowSize_.y - y - 0.5f) * scale.y};
}

Vec2 SdlEvents::FromTouch(float x, float y) const {
    // SDL reports touches as fractions of the window, so its size in pixels plays no part: y =
    // 0.25 on an interface 200 high gives 150.
    return {x * interfaceSize_.x, (1.0f - y) * interfaceSize_.y};
}

// Finds the pointer number of a finger, its slot index plus one since 0 belongs to the mouse. A
// finger already known keeps its slot; only a finger going down may claim a new one, the lowest
// that is free. The result is -1 when there is none.
int SdlEvents::TouchFinger(std::int64_t device, std::int64_t finger, bool allocate) {
    for (std::size_t i = 0; i < touches_.size(); ++i)
        if (touches_[i].used && touches_[i].device == device && touches_[i].id == finger)
            return static_cast<int>(i) + 1;
    if (!allocate) return -1;
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        if (touches_[i].used) continue;
        touches_[i] = Touch{device, finger, true};
        return static_cast<int>(i) + 1;
    }
    return -1;  // more fingers than the input takes
}

int SdlEvents::HeldCount() const {
    int n = mouseDown_ ? 1 : 0;
    for (const Touch& t : touches_) n += t.used ? 1 : 0;
    return n;
}

SdlEvents::Frame SdlEvents::Pump() {
    Frame frame;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event, frame);
    return frame;
}

void SdlEvents::Handle(const SDL_Event& event, Frame& frame) {
    switch (event.type) {
        case SDL_QUIT:
            frame.quit = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    frame.quit = true;
                    break;
                // SDL can send both of these for one resize; they set the same flag, so the caller
                // sees a single change.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    frame.resized = true;
                    break;
                // If focus changes several times within one Pump, the last event decides
                // `focused`.
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    frame.focusChanged = true;
                    frame.focused = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    frame.focusChanged = true;
                    frame.focused = false;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches come as touch events; SDL's mouse copies of them are left out.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            if (mouseDown_) break;
            mouseDown_ = true;
            input_.Press(0, FromWindow(static_cast<float>(event.button.x),
                                       static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            // Movement with the button held drags pointer 0; otherwise it only hovers.
            if (mouseDown_)
                input_.Move(0, FromWindow(static_cast<float>(event.motion.x),
                                          static_cast<float>(event.motion.y)));
            else
                input_.HoverPointer(FromWindow(static_cast<float>(event.motion.x),
                                               static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            // A release whose press was never taken is dropped, which keeps presses and releases
            // of pointer 0 paired.
            if (!mouseDown_) break;
            mouseDown_ = false;
            // The pointer is moved first so that the release happens where the button came up,
            // even if no motion event led there.
            input_.Move(0, FromWindow(static_cast<float>(event.button.x),
                                      static_cast<float>(event.button.y)));
            input_.Release(0);
            break;
        case SDL_FINGERDOWN: {
            const int finger = TouchFinger(event.tfinger.touchId, event.tfinger.fingerId, true);
            // A finger that found no free slot is ignored for its whole touch, as its later motion
            // and lift find no slot either.
            if (finger > 0) input_.Press(finger, FromTouch(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            const int finger = TouchFinger(event.tfinger.touchId, event.tfinger.fingerId, false);
            if (finger > 0) input_.Move(finger, FromTouch(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            const int finger = TouchFinger(event.tfinger.touchId, event.tfinger.fingerId, false);
            if (finger <= 0) break;
            input_.Move(finger, FromTouch(event.tfinger.x, event.tfinger.y));
            input_.Release(finger);
            // The slot is given up last; from then on the next new finger may get the same number.
            touches_[static_cast<std::size_t>(finger - 1)].used = false;
            break;
        }
        case SDL_KEYDOWN:
            // Key repeats are dropped, so holding M toggles mute once. M also goes on to input_ as
            // an ordinary letter.
            if (event.key.repeat != 0) break;
            if (event.key.keysym.sym == SDLK_m) frame.muteToggled = true;
            if (auto key = KeyOf(event.key.keysym.sym)) input_.PressKey(*key);
            break;
        case SDL_KEYUP:
            if (auto key = KeyOf(event.key.keysym.sym)) input_.ReleaseKey(*key);
            break;
        default:
            break;
    }
}

}  // namespace engine
