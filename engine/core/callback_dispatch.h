#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

#include <exception>
#include <string_view>

namespace engine {

// The one place that calls a component's callbacks. Every call is a boundary: an exception
// thrown inside is logged as one error line naming the component and the callback, and the
// caller goes on with the next callback.
class CallbackDispatch {
public:
    static void Create(Component& c) { Guard(c, "creation", [&] { c.OnCreate(); }); }
    static void Activate(Component& c) { Guard(c, "activation", [&] { c.OnActivate(); }); }
    static void Deactivate(Component& c) { Guard(c, "deactivation", [&] { c.OnDeactivate(); }); }
    static void Start(Component& c) { Guard(c, "start", [&] { c.OnStart(); }); }
    // The frame and trigger callbacks skip components whose class leaves them empty.
    static void Update(Component& c) {
        if (c.callbacks_ & Component::kUpdate) Guard(c, "frame update", [&] { c.OnUpdate(); });
    }
    static void PhysicsStep(Component& c) {
        if (c.callbacks_ & Component::kPhysicsStep)
            Guard(c, "physics step", [&] { c.OnPhysicsStep(); });
    }
    static void TriggerEnter(Component& c, Collider& o) {
        if (c.callbacks_ & Component::kTriggerEnter)
            Guard(c, "trigger enter", [&] { c.OnTriggerEnter(o); });
    }
    static void TriggerStay(Component& c, Collider& o) {
        if (c.callbacks_ & Component::kTriggerStay)
            Guard(c, "trigger stay", [&] { c.OnTriggerStay(o); });
    }
    static void TriggerLeave(Component& c, Collider& o) {
        if (c.callbacks_ & Component::kTriggerLeave)
            Guard(c, "trigger leave", [&] { c.OnTriggerLeave(o); });
    }
    static void Focus(Component& c, bool f) { Guard(c, "focus", [&] { c.OnFocus(f); }); }
    static void Spawn(Component& c) {
        if (c.callbacks_ & Component::kSpawn) Guard(c, "pool spawn", [&] { c.OnSpawn(); });
    }
    static void Despawn(Component& c) {
        if (c.callbacks_ & Component::kDespawn) Guard(c, "pool despawn", [&] { c.OnDespawn(); });
    }
    static void Destroy(Component& c) {
        if (c.callbacks_ & Component::kDestroy) Guard(c, "destruction", [&] { c.OnDestroy(); });
    }

    // Whether a component of the object may act on a trigger callback; when none can, the
    // callback need not be offered to its components at all.
    static bool HearsTriggerEnter(const GameObject& o) {
        return o.callbacks_ & Component::kTriggerEnter;
    }
    static bool HearsTriggerStay(const GameObject& o) {
        return o.callbacks_ & Component::kTriggerStay;
    }
    static bool HearsTriggerLeave(const GameObject& o) {
        return o.callbacks_ & Component::kTriggerLeave;
    }
    // Whether any component the object ever had acts on one of the trigger callbacks.
    static bool HearsTriggers(const GameObject& o) {
        return o.callbacks_ &
               (Component::kTriggerEnter | Component::kTriggerStay | Component::kTriggerLeave);
    }
    static bool HearsSpawn(const GameObject& o) { return o.callbacks_ & Component::kSpawn; }
    static bool HearsDespawn(const GameObject& o) { return o.callbacks_ & Component::kDespawn; }
    static bool HearsDestroy(const GameObject& o) { return o.callbacks_ & Component::kDestroy; }

    // Logs the exception currently being handled as "<what> failed: <message>".
    static void LogCurrentException(std::string_view what);

    template <typename F>
    static void Guard(std::string_view what, F&& f) {
        try {
            f();
        } catch (...) {
            LogCurrentException(what);
        }
    }

private:
    template <typename F>
    static void Guard(Component& c, std::string_view callback, F&& f) {
        try {
            f();
        } catch (...) {
            LogComponentException(c, callback);
        }
    }
    static void LogComponentException(Component& c, std::string_view callback);
};

}  // namespace engine
