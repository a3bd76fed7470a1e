#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct GameTime;

// Base of everything that lives on a scene object. The scene calls the protected callbacks;
// every call is guarded, so an exception thrown by one is logged and the game carries on.
class Component : public Tracked {
public:
    ~Component() override;

    GameObject& Object() const { return *object_; }
    // Kept beside the object: colliders, bodies and belts ask for it in every step.
    Transform& GetTransform() const { return *transform_; }
    Scene& GetScene() const;
    const GameTime& Time() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Created, enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return active_; }
    bool IsCreated() const { return created_; }
    bool IsStarted() const { return started_; }
    // The class it was added as: components with the same key are of the same class. Cheaper
    // than a dynamic_cast that fails, which compares class names along the way.
    const void* ClassKey() const { return exactType_; }

    // A readable type name for log lines (the demangled class name unless overridden).
    virtual std::string TypeName() const;

    // Runs `routine` on this component until it ends, is stopped, or the object is deactivated
    // or destroyed. It runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <typename T>
    T* GetComponent() const;

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerLeave(Collider& /*other*/) {}
    virtual void OnFocus(bool /*hasFocus*/) {}
    virtual void OnSpawn() {}
    virtual void OnDespawn() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class CallbackDispatch;

    // Callbacks of the frame, of triggers, of the pool and of destruction that the component's
    // class overrides; the others do nothing here, and the scene does not call them.
    enum : std::uint8_t {
        kUpdate = 1u << 0,
        kPhysicsStep = 1u << 1,
        kTriggerEnter = 1u << 2,
        kTriggerStay = 1u << 3,
        kTriggerLeave = 1u << 4,
        kSpawn = 1u << 5,
        kDespawn = 1u << 6,
        kDestroy = 1u << 7,
        kAllCallbacks = 0xFFu,
    };
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    GameObject* object_ = nullptr;
    Transform* transform_ = nullptr;  // object_'s, which it holds for its whole life
    const void* exactType_ = nullptr;  // the class it was added as (see GameObject)
    std::uint8_t callbacks_ = kAllCallbacks;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool active_ = false;
    bool startQueued_ = false;
    // Where the scene lists it. With the fields above they fill the component's first line:
    // switching it on or off reads no other.
    std::uint32_t slot_ = kNoSlot;        // index in the scene's component list
    std::uint32_t updateSlot_ = kNoSlot;  // in its list of frame updates
    std::uint32_t stepSlot_ = kNoSlot;    // in its list of physics steps
};

}  // namespace engine
