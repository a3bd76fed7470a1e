/*
 * Turns the raw reports of a source into per-frame finger, pointer and key state, then hands that
 * state out as events and widget calls. InputStage first ages the previous frame's state with
 * BeginFrame, then lets the source call back through the InputSink methods, which record changes
 * but raise no events, and delivers afterwards. A lifted finger keeps its slot in fingers_ until
 * the next BeginFrame, so subscribers can still read it. onScreen_ points into fingers_ and holds
 * arrival order, which the slots themselves do not.
 */
#include "engine/input/input_system.h"

#include "engine/core/callback_dispatch.h"
#include "engine/core/scene.h"
#include "engine/input/widget_input.h"
#include "engine/log/log.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

InputSystem::InputSystem(Scene& scene) : scene_(scene) {
    // Slots are reused rather than rebuilt, and Press leaves this back pointer alone, so setting
    // it once is enough.
    for (Finger& f : fingers_) f.system_ = this;
}

InputSystem::~InputSystem() = default;

InputSystem& InputSystem::Require(Scene& scene) {
    InputSystem* input = scene.GetSystem<InputSystem>();
    if (input == nullptr)
        throw std::logic_error("the scene has no InputSystem: add one with AddSystem<InputSystem>");
    return *input;
}

// A miss is not cached: while the scene has no widget system each call looks again, so one added
// later is still found.
WidgetInput* InputSystem::Widgets() const {
    // Systems are never removed from a scene, so once found the pointer stays good.
    if (widgets_ == nullptr) widgets_ = scene_.GetSystem<WidgetInput>();
    return widgets_;
}

bool InputSystem::IsOverWidget(Vec2 screen) const {
    WidgetInput* widgets = Widgets();
    return widgets != nullptr && widgets->IsOverWidget(screen);
}

const Finger* InputSystem::FindFinger(int fingerId) const {
    for (std::size_t i = 0; i < onScreenCount_; ++i)
        if (onScreen_[i]->index_ == fingerId) return onScreen_[i];
    return nullptr;
}

// The inUse_ test matters because a freed slot keeps its old index_. A finger that lifted in this
// frame is still found, so callers check wentUp_ themselves.
Finger* InputSystem::Find(int fingerId) {
    for (Finger& f : fingers_)
        if (f.inUse_ && f.index_ == fingerId) return &f;
    return nullptr;
}

void InputSystem::BeginFrame() {
    // Fingers that lifted last frame leave the screen now; their slots are free again.
    std::size_t w = 0;
    // Compacts the list in place, keeping its order. With fingers 4, 7 and 9 where 7 has lifted, 9
    // moves from index 2 to index 1 and the count becomes 2.
    for (std::size_t r = 0; r < onScreenCount_; ++r) {
        auto* f = const_cast<Finger*>(onScreen_[r]);
        if (f->wentUp_) {
            f->inUse_ = false;
            f->wentUp_ = false;
            // No finger still down is promoted to pointer; the next press takes the role.
            if (pointerFinger_ == f) pointerFinger_ = nullptr;
            continue;
        }
        f->wentDown_ = false;
        // Taken before the source reports, so position_ minus last_ is the movement of the new
        // frame.
        f->last_ = f->position_;
        onScreen_[w++] = f;
    }
    onScreenCount_ = w;
    // Drops the one-frame bits: held and pressed (3) becomes held (1), released (4) becomes 0.
    for (std::uint8_t& k : keys_) k &= kHeld;
    pointer_.pressed = false;
    pointer_.released = false;
}

bool InputSystem::Press(int fingerId, Vec2 screen) {
    if (Finger* existing = Find(fingerId)) {
        if (existing->wentUp_) return false;  // a new touch of that finger starts next frame
        log::Warning("input: finger {} pressed while already down; taken as a move", fingerId);
        Move(fingerId, screen);
        return true;
    }
    auto free =
        std::find_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.inUse_; });
    if (free == fingers_.end()) {
        log::Warning("input: finger {} ignored, {} fingers are already on the screen", fingerId,
                     kMaxFingers);
        // Answers true although nothing was stored: false would ask the source to keep the press
        // for the next frame.
        return true;
    }
    Finger& f = *free;
    f.inUse_ = true;
    f.index_ = fingerId;
    f.start_ = f.position_ = f.last_ = screen;
    f.wentDown_ = true;
    f.wentUp_ = false;
    // Only a reset of the reused slot; InputStage sets the real value before FingerDown goes out.
    f.startedOverWidget_ = false;
    onScreen_[onScreenCount_++] = &f;
    if (pointerFinger_ == nullptr) {
        pointerFinger_ = &f;
        pointer_.pressed = true;
        pointer_.held = true;
        pointer_.position = screen;
    }
    return true;
}

void InputSystem::Move(int fingerId, Vec2 screen) {
    Finger* f = Find(fingerId);
    if (f == nullptr || f->wentUp_) {
        log::Warning("input: finger {} moved while not down; ignored", fingerId);
        return;
    }
    f->position_ = screen;
    if (pointerFinger_ == f) pointer_.position = screen;
}

void InputSystem::Release(int fingerId) {
    Finger* f = Find(fingerId);
    if (f == nullptr || f->wentUp_) {
        log::Warning("input: finger {} released while not down; ignored", fingerId);
        return;
    }
    f->wentUp_ = true;
    // pointerFinger_ stays set until the next BeginFrame, so another finger pressed later in this
    // frame does not become the pointer, and hovering is ignored until then.
    if (pointerFinger_ == f) {
        pointer_.held = false;
        pointer_.released = true;
    }
}

// A press and release in one frame takes the bits from 0 to 3 to 6, so GetKeyDown and GetKeyUp are
// both true while GetKey is false. Pressing a held key again sets no second kPressed.
bool InputSystem::PressKey(Key key) {
    std::uint8_t& k = keys_[Slot(key)];
    if ((k & kReleased) != 0) return false;
    if ((k & kHeld) == 0) k |= kHeld | kPressed;
    return true;
}

void InputSystem::ReleaseKey(Key key) {
    std::uint8_t& k = keys_[Slot(key)];
    if ((k & kHeld) == 0) return;
    k = static_cast<std::uint8_t>((k & ~kHeld) | kReleased);
}

void InputSystem::HoverPointer(Vec2 screen) {
    if (pointerFinger_ == nullptr) pointer_.position = screen;
}

void InputSystem::Raise(const Event<InputSystem, const Finger&>& event, const Finger& finger,
                        const char* what) {
    CallbackDispatch::Guard(what, [&] { event.Raise(finger); });
}

void InputSystem::InputStage() {
    // Must come before the poll, or it would wipe the one-frame flags the source is about to set.
    BeginFrame();
    if (source_) CallbackDispatch::Guard("input source", [&] { source_->Poll(*this); });

    // Later fingers may be added by nothing but the source, so the count is fixed from here on.
    const std::size_t count = onScreenCount_;
    WidgetInput* widgets = Widgets();
    for (std::size_t i = 0; i < count; ++i) {
        auto* f = const_cast<Finger*>(onScreen_[i]);
        if (!f->wentDown_) continue;
        if (widgets != nullptr) {
            // Uses start_, not position_, since the source may have moved the finger again within
            // the same poll.
            f->startedOverWidget_ = widgets->IsOverWidget(f->start_);
            CallbackDispatch::Guard("widget press",
                                    [&] { widgets->FingerPressed(f->index_, f->start_); });
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        if (onScreen_[i]->wentDown_) Raise(FingerDown, *onScreen_[i], "finger down");
    for (std::size_t i = 0; i < count; ++i) Raise(FingerUpdate, *onScreen_[i], "finger update");
    for (std::size_t i = 0; i < count; ++i)
        if (onScreen_[i]->wentUp_) Raise(FingerUp, *onScreen_[i], "finger up");
    if (widgets != nullptr) {
        for (std::size_t i = 0; i < count; ++i) {
            const Finger& f = *onScreen_[i];
            CallbackDispatch::Guard("widget move",
                                    [&] { widgets->FingerMoved(f.index_, f.position_); });
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Finger& f = *onScreen_[i];
            if (!f.wentUp_) continue;
            CallbackDispatch::Guard("widget release",
                                    [&] { widgets->FingerReleased(f.index_, f.position_); });
        }
    }
}

}  // namespace engine
