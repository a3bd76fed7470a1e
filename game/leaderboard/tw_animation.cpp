#include "game/leaderboard/tw_animation.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/scene.h"
#include "game/leaderboard/easing.h"

#include <algorithm>
#include <utility>

namespace Brindlewick::FakeLeaderboard::Src::Tween {

TwAnimation::Running* TwAnimation::Find(const engine::Component& owner) {
    // Entries of owners that are gone are dropped on the way.
    std::erase_if(RunningAnimations, [](const Running& r) { return !r.owner; });
    for (Running& r : RunningAnimations)
        if (r.key == &owner && r.owner.Get() == &owner) return &r;
    return nullptr;
}

// Only the animation that is still recorded may drop its entry: one started by its own
// completion has taken the owner over by then.
void TwAnimation::Forget(const engine::Component* key, std::uint64_t token) {
    std::erase_if(RunningAnimations,
                  [&](const Running& r) { return r.key == key && r.token == token; });
}

void TwAnimation::Value(engine::Component& owner, float from, float to, UpdateValue updateValue,
                        float duration, float delay, Completion onComplete) {
    if (Running* running = Find(owner)) {
        owner.StopRoutine(running->routine);
        running->routine = {};
    }
    const std::uint64_t token = nextToken_++;
    const engine::Component* key = &owner;
    Completion finish = [onComplete = std::move(onComplete), key, token] {
        if (onComplete) onComplete();
        Forget(key, token);
    };
    // The routine waits at least one frame before it does anything, so the entry is in place
    // before its completion can look for it.
    const engine::RoutineHandle handle = owner.StartRoutine(RunAnimation(
        owner.Time(), from, to, std::move(updateValue), duration, delay, std::move(finish)));
    if (Running* running = Find(owner)) {
        running->routine = handle;
        running->token = token;
    } else {
        RunningAnimations.push_back({key, engine::Ref<engine::Component>(&owner), handle, token});
    }
}

engine::Routine TwAnimation::RunAnimation(const engine::GameTime& time, float from, float to,
                                          UpdateValue updateValue, float duration, float delay,
                                          Completion onComplete) {
    co_await engine::WaitSeconds{delay};
    float elapsed = 0.0f;
    while (elapsed < duration) {
        if (updateValue)
            updateValue(from +
                        (to - from) * Easing::LinearEaseInOut(elapsed, 0.0f, 1.0f, duration));
        co_await engine::NextFrame{};
        elapsed += time.deltaTime;
    }
    if (updateValue) updateValue(to);
    if (onComplete) onComplete();
}

bool TwAnimation::IsRunning(const engine::Component& owner) {
    const Running* running = Find(owner);
    return running != nullptr && owner.GetScene().Routines().IsRunning(running->routine);
}

}  // namespace Brindlewick::FakeLeaderboard::Src::Tween
