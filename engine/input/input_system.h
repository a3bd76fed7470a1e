#pragma once

#include "engine/core/callback_list.h"
#include "engine/core/scene_system.h"
#include "engine/input/finger.h"
#include "engine/input/input_source.h"
#include "engine/input/key.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace engine {

class Scene;
class WidgetInput;

// The primary pointer: the mouse, or the first finger that went down while no finger was tracked,
// followed until it lifts. Its position stays where it was last seen.
struct PointerState {
    Vec2 position{0.0f};
    bool held = false;      // button held (finger touching)
    bool pressed = false;   // went down in this frame
    bool released = false;  // went up in this frame
};

// Touch, pointer and keyboard input of one scene: add it with scene.AddSystem<InputSystem>(scene)
// and give it a source. Find it with scene.GetSystem<InputSystem>() or InputSystem::Require.
//
// At the input stage of every frame (before physics and frame updates) it polls its source, then
// delivers, each group oldest finger first:
//   1. widget presses for the fingers that went down,
//   2. FingerDown for every finger that went down in this frame,
//   3. FingerUpdate for every finger on the screen in this frame, including one that went down
//      and one that went up in it (so the last move before a lift is seen),
//   4. FingerUp for every finger that went up in this frame,
//   5. widget moves for every finger on the screen (scroll views follow drags),
//   6. widget releases (button clicks) for the fingers that went up.
// A finger can go down and up within one frame; it then gets all three events. An exception
// thrown by a subscriber is logged and ends that one raise; the remaining events still go out.
class InputSystem : public SceneSystem, private InputSink {
public:
    static constexpr int kMaxFingers = 10;

    explicit InputSystem(Scene& scene);
    ~InputSystem() override;

    // The scene's input system; throws std::logic_error when the scene has none.
    static InputSystem& Require(Scene& scene);

    void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
    template <typename T, typename... Args>
    T& SetSource(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        source_ = std::move(owned);
        return ref;
    }
    InputSource* Source() const { return source_.get(); }

    Event<InputSystem, const Finger&> FingerDown;
    Event<InputSystem, const Finger&> FingerUpdate;
    Event<InputSystem, const Finger&> FingerUp;

    // Fingers on the screen in this frame (also those that went up in it), oldest first.
    std::span<const Finger* const> Fingers() const { return {onScreen_.data(), onScreenCount_}; }
    // The finger with that identity on the screen in this frame, or null.
    const Finger* FindFinger(int fingerId) const;

    const PointerState& Pointer() const { return pointer_; }

    bool GetKey(Key key) const { return (keys_[Slot(key)] & kHeld) != 0; }
    bool GetKeyDown(Key key) const { return (keys_[Slot(key)] & kPressed) != 0; }
    bool GetKeyUp(Key key) const { return (keys_[Slot(key)] & kReleased) != 0; }

    // Whether a widget that catches fingers lies under the screen point (false without widgets).
    bool IsOverWidget(Vec2 screen) const;

    void InputStage() override;

private:
    static constexpr std::uint8_t kHeld = 1;
    static constexpr std::uint8_t kPressed = 2;
    static constexpr std::uint8_t kReleased = 4;

    static std::size_t Slot(Key key) { return static_cast<std::size_t>(key) % kKeyCount; }

    // InputSink
    bool Press(int fingerId, Vec2 screen) override;
    void Move(int fingerId, Vec2 screen) override;
    void Release(int fingerId) override;
    bool PressKey(Key key) override;
    void ReleaseKey(Key key) override;
    void HoverPointer(Vec2 screen) override;

    Finger* Find(int fingerId);
    WidgetInput* Widgets() const;
    void BeginFrame();
    void Raise(const Event<InputSystem, const Finger&>& event, const Finger& finger,
               const char* what);

    Scene& scene_;
    std::unique_ptr<InputSource> source_;
    std::array<Finger, kMaxFingers> fingers_;
    std::array<const Finger*, kMaxFingers> onScreen_{};
    std::size_t onScreenCount_ = 0;
    const Finger* pointerFinger_ = nullptr;
    PointerState pointer_;
    std::array<std::uint8_t, kKeyCount> keys_{};
    mutable WidgetInput* widgets_ = nullptr;
};

}  // namespace engine
