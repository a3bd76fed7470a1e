/*
 * Keeps each started routine in a slot and resumes it when its wait is over. Start runs it at once
 * up to its first wait; a co_await on a wait stores the kind and wake point in the root promise,
 * where Due reads them on later steps. Only the outermost routine has a slot, while its `leaf`
 * names the nested one to resume. Finished slots are emptied in place, and Compact removes them
 * once nothing is stepping or running, so indexes hold until then.
 */
#include "engine/core/routine_runner.h"

#include "engine/core/callback_dispatch.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/log/log.h"

#include <algorithm>

namespace engine {

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
    // The wait goes on the root even when a nested routine asks for it, because Due looks only at
    // the root.
    promise_type& r = *root;
    if (w.seconds <= 0.0f || r.runner == nullptr) {
        r.wait = Wait::Frame;
        // In frame 10 this gives 11, so a Step later in frame 10 does not resume the routine.
        r.wakeFrame = r.runner != nullptr ? r.runner->Time().frameCount + 1 : 0;
    } else {
        r.wait = Wait::Seconds;
        // At time 3.0 a wait of 0.5 wakes at 3.5.
        r.wakeTime = r.runner->Time().time + static_cast<double>(w.seconds);
    }
    return {this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
    promise_type& r = *root;
    if (w.seconds <= 0.0f || r.runner == nullptr) {
        r.wait = Wait::Frame;
        r.wakeFrame = r.runner != nullptr ? r.runner->Time().frameCount + 1 : 0;
    } else {
        r.wait = Wait::RealSeconds;
        r.wakeTime = r.runner->Time().unscaledTime + static_cast<double>(w.seconds);
    }
    return {this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    promise_type& r = *root;
    r.wait = Wait::Frame;
    r.wakeFrame = r.runner != nullptr ? r.runner->Time().frameCount + 1 : 0;
    return {this};
}

RoutineRunner::~RoutineRunner() { StopEverything(); }

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    // An empty routine takes no slot and returns the false handle with id 0.
    if (!h) return {};
    h.promise().runner = this;
    h.promise().root = &h.promise();
    h.promise().leaf = h;
    Slot slot;
    slot.owner = Ref<Component>(owner);
    // Kept only to compare addresses in StopAllOn; it is not dereferenced.
    slot.object = &owner.Object();
    slot.root = h;
    slot.id = nextId_++;
    const RoutineHandle handle{slot.id};
    slots_.push_back(std::move(slot));
    // The slot must be stored first, since Resume works by index. The routine may already be over
    // when the handle is returned.
    Resume(slots_.size() - 1);
    return handle;
}

bool RoutineRunner::Due(const Slot& slot) const {
    const Routine::promise_type& p = slot.root.promise();
    // Absorbs rounding in summed frame times: 3.4999995 already counts as 3.5.
    constexpr double kEpsilon = 1e-6;
    switch (p.wait) {
        case Routine::Wait::None: return true;
        case Routine::Wait::Frame: return time_.frameCount >= p.wakeFrame;
        case Routine::Wait::Seconds: return time_.time + kEpsilon >= p.wakeTime;
        case Routine::Wait::RealSeconds: return time_.unscaledTime + kEpsilon >= p.wakeTime;
    }
    return true;
}

void RoutineRunner::Resume(std::size_t index) {
    Routine::Handle root = slots_[index].root;
    const std::uint64_t id = slots_[index].id;
    slots_[index].running = true;
    root.promise().wait = Routine::Wait::None;
    coro::coroutine_handle<> leaf = root.promise().leaf;
    // When a nested routine ends, its final suspend passes control to its parent, so this one call
    // can run through several levels.
    leaf.resume();
    // The vector may have grown while the routine ran; find the slot again by position.
    Slot& slot = slots_[index];
    if (slot.id != id) return;  // cannot happen: slots are only removed by Compact
    slot.running = false;
    if (root.done()) {
        // A nested routine's error is rethrown in its parent at the co_await; only one that leaves
        // the root arrives here.
        if (root.promise().error) {
            const std::string owner = slot.owner ? slot.owner->TypeName() : std::string("?");
            try {
                std::rethrow_exception(root.promise().error);
            } catch (...) {
                CallbackDispatch::LogCurrentException("routine of " + owner);
            }
        }
        Finish(slot);
    } else if (slot.stopRequested) {
        Finish(slot);
    }
}

void RoutineRunner::Finish(Slot& slot) {
    // This also destroys the Routine objects living in the root's frame, and with them their
    // nested frames.
    if (slot.root) slot.root.destroy();
    slot.root = {};
    slot.id = 0;
    slot.owner.Reset();
    slot.object = nullptr;
}

void RoutineRunner::RequestStop(Slot& slot) {
    if (!slot.root) return;
    // A coroutine must not be destroyed while it executes, so a routine that stops itself is only
    // flagged here and finished by Resume.
    if (slot.running) {
        slot.stopRequested = true;  // destroyed when it next suspends
    } else {
        Finish(slot);
    }
}

void RoutineRunner::Stop(RoutineHandle handle) {
    // Emptied slots have id 0 as well, so a false handle must not enter the search.
    if (!handle) return;
    for (Slot& s : slots_)
        if (s.id == handle.id) RequestStop(s);
}

void RoutineRunner::StopAll(const Component& owner) {
    for (Slot& s : slots_)
        if (s.root && s.owner.Get() == &owner) RequestStop(s);
}

void RoutineRunner::StopAllOn(const GameObject& object) {
    for (Slot& s : slots_)
        if (s.root && s.object == &object) RequestStop(s);
}

void RoutineRunner::StopEverything() {
    for (Slot& s : slots_) RequestStop(s);
    Compact();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    // A routine with a stop pending counts as ended, even while it still executes.
    for (const Slot& s : slots_)
        if (s.id == handle.id && s.root && !s.stopRequested) return true;
    return false;
}

std::size_t RoutineRunner::Count() const {
    std::size_t n = 0;
    for (const Slot& s : slots_) n += (s.root && !s.stopRequested) ? 1 : 0;
    return n;
}

void RoutineRunner::Step() {
    ++stepping_;
    // Routines started during this step already ran up to their first wait.
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Slot& s = slots_[i];
        if (!s.root || s.running) continue;
        if (!s.owner) {  // owner destroyed without the scene telling us
            Finish(s);
            continue;
        }
        // `s` must not be used after this call: the routine may start others and make the vector
        // reallocate.
        if (Due(s)) Resume(i);
    }
    --stepping_;
    Compact();
}

void RoutineRunner::Compact() {
    // Erasing shifts later slots, which would break the indexes held by Step and by a Resume
    // further up the stack.
    if (stepping_ > 0) return;
    for (const Slot& s : slots_)
        if (s.running) return;
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.root; }),
                 slots_.end());
}

}  // namespace engine
