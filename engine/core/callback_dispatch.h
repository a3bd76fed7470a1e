#pragma once

#include "engine/core/component.h"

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
    static void Update(Component& c) { Guard(c, "frame update", [&] { c.OnUpdate(); }); }
    static void PhysicsStep(Component& c) { Guard(c, "physics step", [&] { c.OnPhysicsStep(); }); }
    static void TriggerEnter(Component& c, Collider& o) {
        Guard(c, "trigger enter", [&] { c.OnTriggerEnter(o); });
    }
    static void TriggerStay(Component& c, Collider& o) {
        Guard(c, "trigger stay", [&] { c.OnTriggerStay(o); });
    }
    static void TriggerLeave(Component& c, Collider& o) {
        Guard(c, "trigger leave", [&] { c.OnTriggerLeave(o); });
    }
    static void Focus(Component& c, bool f) { Guard(c, "focus", [&] { c.OnFocus(f); }); }
    static void Spawn(Component& c) { Guard(c, "pool spawn", [&] { c.OnSpawn(); }); }
    static void Despawn(Component& c) { Guard(c, "pool despawn", [&] { c.OnDespawn(); }); }
    static void Destroy(Component& c) { Guard(c, "destruction", [&] { c.OnDestroy(); }); }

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
