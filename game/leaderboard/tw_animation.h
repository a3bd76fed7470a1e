#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Component;
struct GameTime;
}  // namespace engine

namespace Brindlewick::FakeLeaderboard::Src::Tween {

// The leaderboard's own timed values: a float run from one value to another over a number of
// seconds, as a routine of an owner component. At most one runs per owner: a new one stops the
// one running, whose completion then never runs. They stop with their owner's object, too.
class TwAnimation {
public:
    using UpdateValue = std::function<void(float)>;
    using Completion = std::function<void()>;

    TwAnimation() = delete;

    // Runs `updateValue` each frame from `from` towards `to` on `owner`, after `delay` seconds
    // (0 still waits one frame); ends with exactly `to`, then `onComplete`.
    static void Value(engine::Component& owner, float from, float to, UpdateValue updateValue,
                      float duration, float delay, Completion onComplete = {});
    // The same routine without an owner; start it on a component. `time` is the game time of
    // the scene it will run in.
    static engine::Routine RunAnimation(const engine::GameTime& time, float from, float to,
                                        UpdateValue updateValue, float duration, float delay,
                                        Completion onComplete);

    // Whether `owner` has an animation that has not ended or been stopped.
    static bool IsRunning(const engine::Component& owner);

private:
    struct Running {
        const engine::Component* key = nullptr;
        // Reads empty once the owner is gone: a later component at the same address is not it.
        engine::Ref<engine::Component> owner;
        engine::RoutineHandle routine;
        std::uint64_t token = 0;
    };
    static Running* Find(const engine::Component& owner);
    static void Forget(const engine::Component* key, std::uint64_t token);

    // Process-wide, one entry per owner with a running animation.
    static inline std::vector<Running> RunningAnimations;
    static inline std::uint64_t nextToken_ = 1;
};

}  // namespace Brindlewick::FakeLeaderboard::Src::Tween
