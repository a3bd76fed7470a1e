#include "game/utilities/iterator.h"

#include "engine/log/log.h"

namespace game {
namespace {

// The smoothed frame duration, or 0 while game time stands still. Smoothing only decays
// towards zero when the time scale is 0 (it never quite gets there), and a tiny duration read
// then would turn the budget into an endless count of frames, just like a zero one.
float FrameDuration(const engine::GameTime& time) {
    if (!(time.deltaTime > 0.0f) || !(time.smoothDeltaTime > 0.0f)) return 0.0f;
    return time.smoothDeltaTime;
}

}  // namespace

void Iterator::Pace::Iterated(float waitTimePerIteration, const engine::GameTime& time) {
    budget_ += waitTimePerIteration;
    frame_ = FrameDuration(time);
    reread_ = false;
}

bool Iterator::Pace::NextWait(const engine::GameTime& time) {
    if (reread_) {
        frame_ = FrameDuration(time);
        reread_ = false;
    }
    if (!(budget_ > 0.0f) || frame_ > budget_) return false;
    if (frame_ <= 0.0f) {
        // No usable frame duration: wait one frame and read it again rather than spin.
        reread_ = true;
        return true;
    }
    budget_ -= frame_;
    return true;
}

void Iterator::LogMissingCallback() {
    engine::log::Error("onIteration parameter is null. No point of iterating without a callback.");
}

void Iterator::LogMissingSequence() {
    engine::log::Error("enumerable parameter is null. Cannot iterate over a missing sequence.");
}

engine::Routine Iterator::Iterate(const engine::GameTime& time, int count,
                                  IteratorSettings settings, std::function<void(int)> onIteration,
                                  std::function<void()> onEnd) {
    if (!onIteration) {
        LogMissingCallback();
        co_return;
    }
    if (settings.DelayBeforeStart() > 0.0f)
        co_await engine::WaitSeconds{settings.DelayBeforeStart()};
    Pace pace;
    for (int i = 0; i < count; ++i) {
        onIteration(i);
        pace.Iterated(settings.WaitTimePerIteration(), time);
        while (pace.NextWait(time)) co_await engine::NextFrame{};
    }
    if (settings.DelayOnEnd() > 0.0f) co_await engine::WaitSeconds{settings.DelayOnEnd()};
    if (onEnd) onEnd();
}

}  // namespace game
