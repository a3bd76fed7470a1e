#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <vector>

namespace engine {

class Component;
class GameObject;
struct GameTime;

// Advances the routines of one scene once per frame.
class RoutineRunner {
public:
    // Room for the routines a busy board runs at once (a few per ingredient in a link).
    explicit RoutineRunner(const GameTime& time) : time_(time) { slots_.reserve(256); }
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    void StopAllOn(const GameObject& object);
    void StopEverything();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;

    // Resumes every routine whose wait is over.
    void Step();

    // Used by the awaiters.
    const GameTime& Time() const { return time_; }

private:
    struct Slot {
        Ref<Component> owner;
        const GameObject* object = nullptr;
        Routine::Handle root;
        std::uint64_t id = 0;
        bool running = false;
        bool stopRequested = false;
    };

    // Resumes the slot at `index`; afterwards the slot is finished, stopped or waiting again.
    void Resume(std::size_t index);
    void Finish(Slot& slot);
    void RequestStop(Slot& slot);
    bool Due(const Slot& slot) const;
    void Compact();

    const GameTime& time_;
    std::vector<Slot> slots_;
    std::uint64_t nextId_ = 1;
    int stepping_ = 0;
};

}  // namespace engine
